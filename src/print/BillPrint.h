#pragma once

// Which print of a bill a printout is: the bill itself, or a copy printed
// again later (marked 副本). A plain value, in a header of its own so that
// whoever asks for a bill's print does not include its document's layout.
enum class BillPrint { Original, Copy };
