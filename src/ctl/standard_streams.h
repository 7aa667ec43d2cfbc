// The program's standard streams as the system has them: descriptors a
// starting program may find closed, and whether a stream is a terminal.
#pragma once

#include <cstdio>

namespace orvane::ctl {

// A program started with standard input, output or error closed would hand
// those numbers to the first files it opens (the signal pipe, the port), and
// a log line or a result would land there. Each one closed is opened on
// /dev/null before anything else.
void OpenClosedStandardDescriptors();

// Whether the stream writes to a terminal (a person reads it, not a script).
bool IsTerminal(std::FILE* stream);

}  // namespace orvane::ctl
