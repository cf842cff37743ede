#pragma once

// Whether a journal is opened to take orders, or only to be read (a report,
// a backup).
enum class JournalAccess { ReadWrite, ReadOnly };
