#pragma once
// A fake audio engine for screen tests: records every stream it opens and every start, halt and
// teardown, and lets the test report the load, a failure, a refused seek or the end of the stream.

#include "platform/media/AudioBackend.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <vector>

namespace testsupport {

class FakeAudioBackend;

struct FakeStreamLog {
    QUrl url;
    QList<qint64> starts; // the offset of each start, in order
    int halts = 0;
    bool playing = false;
    bool destroyed = false;
    qint64 position = 0;
    qint64 length = 0;
};

class FakeAudioStream final : public platform::media::AudioStream {
public:
    explicit FakeAudioStream(std::shared_ptr<FakeStreamLog> log) : m_log(std::move(log)) {}
    ~FakeAudioStream() override
    {
        m_log->playing = false;
        m_log->destroyed = true;
    }

    // No clock runs here: after start(5000) the position stays 5000, through a halt as well, until
    // another start.
    void start(qint64 offsetMs) override
    {
        m_log->starts << offsetMs;
        m_log->position = offsetMs;
        m_log->playing = true;
    }
    void halt() override
    {
        ++m_log->halts;
        m_log->playing = false;
    }
    [[nodiscard]] bool isPlaying() const override { return m_log->playing; }
    [[nodiscard]] qint64 positionMs() const override { return m_log->position; }
    [[nodiscard]] qint64 lengthMs() const override { return m_log->length; }

    void loaded() const { reportLoaded(); }
    void fail() const { reportFailed(); }
    // The start could not be honoured: the playback goes on from the position instead.
    void refuseSeek(qint64 positionMs) const
    {
        m_log->position = positionMs;
        reportSeekRefused(positionMs);
    }
    void end()
    {
        m_log->playing = false;
        reportEnded();
    }

private:
    std::shared_ptr<FakeStreamLog> m_log;
};

class FakeAudioBackend final : public platform::media::AudioBackend {
public:
    [[nodiscard]] std::unique_ptr<platform::media::AudioStream> open(const QUrl &url) override
    {
        auto log = std::make_shared<FakeStreamLog>();
        log->url = url;
        m_logs.push_back(log);
        auto stream = std::make_unique<FakeAudioStream>(log);
        // Ownership passes to the caller on return, so this raw pointer can dangle later; live()
        // consults the log's destroyed flag before handing it out.
        m_live = stream.get();
        m_liveLog = log;
        return stream;
    }

    [[nodiscard]] int openCount() const { return int(m_logs.size()); }
    // Indexes follow the order of opening from 0, and one out of range throws. last() has no such
    // check and needs at least one opened stream.
    [[nodiscard]] const FakeStreamLog &stream(int index) const { return *m_logs.at(size_t(index)); }
    [[nodiscard]] const FakeStreamLog &last() const { return *m_logs.back(); }
    // The stream opened last, while it lives.
    [[nodiscard]] FakeAudioStream *live() const
    {
        return m_liveLog && !m_liveLog->destroyed ? m_live : nullptr;
    }
    [[nodiscard]] bool anyPlaying() const
    {
        for (const auto &log : m_logs) {
            if (log->playing && !log->destroyed)
                return true;
        }
        return false;
    }

private:
    std::vector<std::shared_ptr<FakeStreamLog>> m_logs;
    FakeAudioStream *m_live = nullptr;
    std::shared_ptr<FakeStreamLog> m_liveLog;
};

} // namespace testsupport
