#pragma once
// The waits of a firmware upgrade, all from one scale factor (1.0 in the program).
#include <algorithm>
#include <cmath>

class UpgradeTiming {
public:
    // reopenLimitMs: how long the GUI thread's re-open may itself wait for the unit.
    explicit UpgradeTiming(double scale = 1.0, int reopenLimitMs = 8000)
        : m_scale(scale), m_reopenLimitMs(std::max(0, reopenLimitMs))
    {
    }

    int wakeLengthMs() const { return scaled(1000); }
    int wakeIntervalMs() const { return scaled(20); }
    // After the restart command, while the unit boots into its loader.
    int restartWaitMs() const { return scaled(6500); }
    // The re-open answer: the re-open's own limit and some slack.
    int reopenAnswerMs() const { return m_reopenLimitMs + scaled(2000); }

    // How long the loader may take to answer a command.
    int replyLimitMs(int command) const
    {
        switch (command) {
        case '6': return scaled(8000);
        case ':': return scaled(40000);
        case ';': return scaled(10000);
        case '1':
        case '7': return scaled(12000);
        case '2':
        case '8': return scaled(5000);
        case '<': return scaled(20000);
        default: return scaled(3000);  // '3', '9'
        }
    }

private:
    int scaled(int ms) const { return std::max(1, int(std::lround(ms * m_scale))); }

    double m_scale;
    int m_reopenLimitMs;
};
