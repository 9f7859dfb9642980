#pragma once
// Pictures from the web, decoded once and shared by every element that shows them. The app owns
// one, made with its one network access and handed to renderers; tests make their own. Several
// requests for one address while it loads make one HTTP request; a load that nobody waits for
// any more is abandoned, so that the rows in view are not queued behind rows scrolled away.
// Pictures pass the PictureGate and are decoded on the thread pool, at most at the size shown;
// the GUI thread only hands the results out, and never waits for one.

#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Transfer.h"
#include "platform/ui/PictureGate.h"

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform::ui {

class ImageCache : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &)>;
    // Decodes a picture's bytes for a box of device pixels; runs on a pool thread, so it must not
    // touch the cache. PictureGate::decode unless a test gives its own.
    using Decoder = std::function<PictureGate::Decoded(const QByteArray &, const QSize &)>;

    static constexpr qint64 DefaultMaxBytes = qint64(48) * 1024 * 1024;
    // The pictures' bytes as they came are kept too, under their own budget: a picture pushed
    // out of the decoded budget is decoded again from them instead of being asked for again.
    static constexpr qint64 DefaultMaxEncodedBytes = qint64(16) * 1024 * 1024;
    // Decoded pictures are scaled down to at most this on either side: a feed's picture is a
    // thumbnail, never a poster, and memory stays bounded whatever the server sends.
    static constexpr int MaxDimension = PictureGate::MaxDecodedSide;
    // Pictures that claim more than this on either side are refused without being decoded (and
    // so are those past PictureGate::MaxPixels).
    static constexpr int MaxDeclaredDimension = PictureGate::MaxSide;
    // Pictures decoded at once; the others wait their turn, so that a screenful of large pictures
    // holds at most this many decoders' memory.
    static constexpr int MaxDecodesAtOnce = 2;
    // A failed address is not asked again for this long.
    static constexpr std::chrono::milliseconds DefaultRetryAfter{30000};

    // Ends a wait for a picture when it goes (or on reset()); move-only.
    class [[nodiscard]] Ticket {
    public:
        Ticket() = default;
        ~Ticket() { reset(); }
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&other) noexcept;
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

        void reset();
        // Whether the wait is still on: the picture has neither arrived nor failed.
        [[nodiscard]] bool isActive() const;

    private:
        friend class ImageCache;
        Ticket(ImageCache *cache, QString key, std::uint64_t id)
            : m_cache(cache), m_key(std::move(key)), m_id(id)
        {
        }

        QPointer<ImageCache> m_cache;
        QString m_key;
        std::uint64_t m_id = 0;
    };

    // Must go before the network access.
    explicit ImageCache(rpc::NetworkAccess &network, QObject *parent = nullptr);
    ~ImageCache() override;

    // The address to load for a text, or nothing for an empty text, a relative address, an
    // address without a host, or any scheme but http and https.
    [[nodiscard]] static std::optional<QUrl> loadableUrl(const std::optional<QString> &address);

    // The picture held for the address, if it was decoded at least as large as a box of `shown`
    // device pixels needs it (any picture held, for an empty size), or a null image. It never
    // decodes: a picture whose bytes alone are still held comes through load(), without a request.
    [[nodiscard]] QImage cached(const QUrl &url, const QSize &shown = {});

    // Asks for the picture, to be shown in a box of `shown` device pixels (an empty size: at most
    // MaxDimension a side); `done` runs later from the event loop with it, or with a null image
    // when it cannot be had, unless the ticket has gone by then. A refused address, or one that
    // failed less than retryAfter() ago, gives an inactive ticket and no call. A picture the gate
    // refuses logs one warning and counts as failed.
    [[nodiscard]] Ticket load(const QUrl &url, Done done) { return load(url, QSize(), std::move(done)); }
    [[nodiscard]] Ticket load(const QUrl &url, const QSize &shown, Done done);

    void setMaxBytes(qint64 bytes) { m_images.setMaxCost(bytes); }
    [[nodiscard]] qint64 maxBytes() const { return m_images.maxCost(); }
    void setMaxEncodedBytes(qint64 bytes) { m_encoded.setMaxCost(bytes); }
    [[nodiscard]] qint64 maxEncodedBytes() const { return m_encoded.maxCost(); }
    void setRetryAfter(std::chrono::milliseconds after) { m_retryAfter = after; }
    [[nodiscard]] std::chrono::milliseconds retryAfter() const { return m_retryAfter; }
    // An empty decoder puts PictureGate::decode back.
    void setDecoder(Decoder decoder);

    // Bytes of the decoded pictures held, and how many.
    [[nodiscard]] qint64 cachedBytes() const { return m_images.totalCost(); }
    [[nodiscard]] int cachedCount() const { return int(m_images.count()); }
    // Bytes of the pictures kept as they came, and how many.
    [[nodiscard]] qint64 encodedBytes() const { return m_encoded.totalCost(); }
    [[nodiscard]] int encodedCount() const { return int(m_encoded.count()); }
    // Loads under way (requests and decodes), decodes running now, and HTTP requests sent since
    // the cache was made.
    [[nodiscard]] int loadingCount() const { return int(m_loads.size()); }
    [[nodiscard]] int decodingCount() const { return m_decoding; }
    [[nodiscard]] int requestsSent() const { return m_requestsSent; }
    void clear();

    // Decodes a picture through the gate, scaled down to MaxDimension, in the caller's thread
    // (for tools and tests); a null image for anything the gate refuses or cannot decode.
    [[nodiscard]] static QImage decode(const QByteArray &bytes);

private:
    struct Waiter {
        Done done;
        QSize shown;
    };
    struct Load {
        std::unique_ptr<rpc::Transfer> transfer;
        std::unique_ptr<QFutureWatcher<PictureGate::Decoded>> decoding;
        QByteArray bytes; // as they came, once they have
        bool fromNetwork = false;
        QSize bound; // the largest box any waiter asked for
        std::map<std::uint64_t, Waiter> waiters;
    };
    struct Held {
        QImage image;
        QSize declared; // the whole picture's size
    };

    [[nodiscard]] static QString keyOf(const QUrl &url);
    void drop(const QString &key, std::uint64_t id);
    [[nodiscard]] bool isWaiting(const QString &key, std::uint64_t id) const;
    void finished(const QString &key, rpc::TransferOutcome &&outcome);
    void queueDecode(const QString &key);
    void startDecodes();
    void decoded(const QString &key);
    void handOut(const QString &key, const QImage &image);

    rpc::NetworkAccess &m_network;
    Decoder m_decoder;
    QCache<QString, Held> m_images;
    QCache<QString, QByteArray> m_encoded;
    std::map<QString, std::unique_ptr<Load>> m_loads;
    // Loads whose bytes wait for a decoder, oldest first.
    std::deque<QString> m_decodeQueue;
    int m_decoding = 0;
    // When each failed address failed.
    QHash<QString, std::chrono::steady_clock::time_point> m_failed;
    std::chrono::milliseconds m_retryAfter = DefaultRetryAfter;
    std::uint64_t m_nextId = 1;
    int m_requestsSent = 0;
};

} // namespace platform::ui
