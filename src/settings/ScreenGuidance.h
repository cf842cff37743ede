#pragma once

// Whether the screens guide the staff beyond their plain form: the table in
// the ordering screen's title ("点菜界面 — 三号桌") and, at the foot of the
// bill, how the next table's order starts. Off unless the terminal's setting
// file says
//
//     [screens]
//     guidance=true
//
// It is read whenever a screen is built, so a change shows on the next one.
namespace ScreenGuidance {

inline constexpr const char *settingGroup = "screens";
inline constexpr const char *settingKey = "guidance";

bool isOn();

} // namespace ScreenGuidance
