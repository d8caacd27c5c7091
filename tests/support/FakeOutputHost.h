#pragma once
// Recording stand-in for the main window as the output pages see it. Every call is
// logged in order as "Method(args)", with the live program and the current channel as
// they were at the call. Installs itself on construction and puts the previous host
// back on destruction.
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "channels/OutputHost.h"
#include "model/ParameterModel.h"

class FakeOutputHost : public OutputHost {
public:
    FakeOutputHost() : m_previous(OutputHost::instance()) { OutputHost::setInstance(this); }
    ~FakeOutputHost() override
    {
        if (OutputHost::instance() == this)
            OutputHost::setInstance(m_previous);
    }
    FakeOutputHost(const FakeOutputHost&) = delete;
    FakeOutputHost& operator=(const FakeOutputHost&) = delete;

    void HoldStatusUpdate(int ms) override { Record(QStringLiteral("HoldStatusUpdate(%1)").arg(ms)); }
    void SelectOutputChannel(int channel) override
    {
        Record(QStringLiteral("SelectOutputChannel(%1)").arg(channel));
    }
    void RefreshFromModel(bool channelOnly) override
    {
        Record(QStringLiteral("RefreshFromModel(%1)").arg(channelOnly ? "true" : "false"));
    }
    void RefreshStrip(int channel) override { Record(QStringLiteral("RefreshStrip(%1)").arg(channel)); }
    void RememberFreqs(int channel) override { Record(QStringLiteral("RememberFreqs(%1)").arg(channel)); }
    void RefreshGainForm() override { Record(QStringLiteral("RefreshGainForm()")); }
    void SpeakerSelectChannel(int channel) override
    {
        Record(QStringLiteral("SpeakerSelectChannel(%1)").arg(channel));
    }
    void SpeakerRebuildButtons() override { Record(QStringLiteral("SpeakerRebuildButtons()")); }
    void SpeakerRefreshMuteState() override { Record(QStringLiteral("SpeakerRefreshMuteState()")); }
    // Answers delayOpen; not logged.
    bool DelayDlgOpen() const override { return delayOpen; }
    void DelayRebuildSpeakerButtons() override { Record(QStringLiteral("DelayRebuildSpeakerButtons()")); }
    void DelayRefreshMuteState() override { Record(QStringLiteral("DelayRefreshMuteState()")); }
    void DelayRefreshGainPhaseForm(int channel) override
    {
        Record(QStringLiteral("DelayRefreshGainPhaseForm(%1)").arg(channel));
    }

    // Calls whose entry starts with the method name, e.g. Calls("HoldStatusUpdate").
    QStringList Calls(const QString& method) const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(method + QLatin1Char('(')))
                found.append(call);
        }
        return found;
    }
    int Count(const QString& method) const { return Calls(method).size(); }

    void Clear()
    {
        calls.clear();
        liveAtCall.clear();
        channelAtCall.clear();
    }

    // Gain of an output in the live program as it was at call index i.
    int GainAtCall(int i, int channel) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(liveAtCall.at(i).constData());
        const uint8_t* g = p + kProgramOutputOffset + 296 * channel + kOutGain;
        return int16_t(uint16_t(g[0] | (g[1] << 8)));
    }

    QStringList calls;              // "Method(args)" in call order
    bool delayOpen = false;         // whether the time-alignment window counts as open
    QList<QByteArray> liveAtCall;   // g_LiveProgram at each call
    QList<int> channelAtCall;       // g_CurrentChannel at each call
    // Runs after each call is logged (a test may act as the main window would).
    std::function<void(const QString& call)> onCall;

private:
    void Record(const QString& call)
    {
        calls.append(call);
        liveAtCall.append(QByteArray(reinterpret_cast<const char*>(g_LiveProgram.bytes()), kProgramSize));
        channelAtCall.append(g_CurrentChannel);
        if (onCall)
            onCall(call);
    }

    OutputHost* m_previous = nullptr;
};
