// The tick of RunTimer: the watchdog, the bytes that wait for a frame, the
// acknowledgement countdown, the Save button's blinking, the upload's steps,
// and when the next tick comes.
#pragma once

#include "panel/panel.h"

namespace orvane {

// RunTimer and the time its counts stand for. Every wait of the link is a
// count of kTickMs ticks, named as the counts they are (kAckWaitTicks 50,
// kResetAckWaitTicks 200, kWatchdogTicks 500, kReportWaitTicks 600, the Save
// button's 500): half a second, 2 s, 5 s, 6 s, 5 s. A tick stands for the
// wall time since the tick before: RunTick(p, n) lowers every count by n, the
// whole kTickMs that passed (TickClock measures them and carries the rest),
// so each wait lasts its wall time whatever the timer's period and however
// many ticks come between. Ticks come:
//  - when the soonest count that is running reaches a point where the tick
//    acts (a wait runs out, the Save button changes colour): the period is the
//    time to it (TickPeriodMs), so a panel that only waits wakes only then;
//  - every kTickMs while bytes that form no frame wait for their quiet ticks;
//  - at once (period 0) while an upload step waits with no command in flight;
//  - at once when bytes reach the port or the port fails (the port's arrival
//    hook): an acknowledgement ends its command and starts what follows (the
//    next upload step, a volume limit's chained frame), and a whole valid
//    frame of the unit's is answered as soon as its four bytes are in;
//  - never while nothing runs (kNoTick): the idle panel, offline or with a
//    box of the tick open, does no work until an event comes.
// What is a count of ticks rather than of time stays so: the two quiet ticks
// after which bytes that form no frame are read, and one upload step a tick.
inline constexpr int kTickMs = 10;
inline constexpr int kAtOnceTickMs = 0;
inline constexpr int kNoTick = -1;

// One tick of RunTimer standing for `elapsed` ticks of kTickMs (0 and more):
// watchdog, waiting bytes, the acknowledgement countdown, the Save button's
// blinking, one upload step.
void RunTick(Panel& p, int elapsed = 1);

// The time to the tick that comes next, asked after every tick and every
// event that may have started something (see above): milliseconds, or kNoTick.
// Reads the port's receive count once.
int TickPeriodMs(const Panel& p);

// True when no count runs: no command in flight, the watchdog off (offline),
// no blinking, no upload, no report wait, no bytes seen waiting, no message
// box of the tick open. The clock stands still then. Reads no port.
bool TickIsIdle(const Panel& p);

}  // namespace orvane
