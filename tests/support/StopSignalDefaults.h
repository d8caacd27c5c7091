#pragma once
// Tests that send SIGINT, SIGTERM or SIGHUP to themselves or to a program they start need
// those signals not ignored, whatever the shell that started the suite left: an inherited
// "ignore" (nohup, a background job of a script) becomes the default action again.
#include <csignal>

inline void UndoInheritedStopSignalIgnore()
{
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction found = {};
        if (::sigaction(number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN)
            ::signal(number, SIG_DFL);
    }
}
