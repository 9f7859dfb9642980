/*
 * Fetches pictures over HTTP, decodes them on the global thread pool and keeps both the decoded
 * pictures and their encoded bytes within byte budgets. Requests for one key share one Load:
 * load() adds a waiter, the transfer ends in finished(), the bytes go through the decode queue,
 * and decoded() stores the result and has handOut() call the waiters. A ticket stands for one
 * waiter and withdraws it through drop(). Only the decoder call runs on a pool thread; the maps,
 * the queue and the counters have no lock and belong to the cache's own thread.
 */
#include "platform/ui/ImageCache.h"

#include "platform/rpc/RpcLog.h"
#include "platform/ui/UiLog.h"

#include <QPromise>
#include <QThreadPool>

namespace platform::ui {

ImageCache::Ticket::Ticket(Ticket &&other) noexcept
    : m_cache(std::move(other.m_cache)), m_key(std::move(other.m_key)), m_id(std::exchange(other.m_id, 0))
{
    other.m_cache.clear();
}

ImageCache::Ticket &ImageCache::Ticket::operator=(Ticket &&other) noexcept
{
    // Without this check a self-move would end the ticket's own wait. For another ticket, the wait
    // held so far is withdrawn before the new one is taken over.
    if (this != &other) {
        reset();
        m_cache = std::move(other.m_cache);
        other.m_cache.clear();
        m_key = std::move(other.m_key);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ImageCache::Ticket::reset()
{
    // Id 0 marks a ticket without a wait, as after a move or an earlier reset, so a second call
    // does nothing.
    if (m_id != 0 && m_cache)
        m_cache->drop(m_key, m_id);
    m_cache.clear();
    m_id = 0;
}

bool ImageCache::Ticket::isActive() const
{
    return m_id != 0 && m_cache && m_cache->isWaiting(m_key, m_id);
}

ImageCache::ImageCache(rpc::NetworkAccess &network, QObject *parent)
    : QObject(parent), m_network(network), m_decoder(&PictureGate::decode)
{
    m_images.setMaxCost(DefaultMaxBytes);
    m_encoded.setMaxCost(DefaultMaxEncodedBytes);
}

ImageCache::~ImageCache()
{
    // Decodes not started yet are skipped; those under way end on their own, and their pictures go
    // nowhere: they hold their bytes and their decoder, nothing of the cache.
    for (const auto &[key, load] : m_loads)
        if (load->decoding)
            load->decoding->future().cancel();
}

std::optional<QUrl> ImageCache::loadableUrl(const std::optional<QString> &address)
{
    if (!address)
        return std::nullopt;
    const QString text = address->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString ImageCache::keyOf(const QUrl &url)
{
    // Addresses that differ only after the "#" share one load and one stored picture.
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

void ImageCache::setDecoder(Decoder decoder)
{
    // An empty decoder brings the default back. Decodes already handed to the pool keep the copy
    // they were given. Up to MaxDecodesAtOnce calls may run at the same time, so a decoder must
    // allow that.
    m_decoder = decoder ? std::move(decoder) : Decoder(&PictureGate::decode);
}

QImage ImageCache::cached(const QUrl &url, const QSize &shown)
{
    const Held *held = m_images.object(keyOf(url));
    if (!held)
        return {};
    // A picture held smaller than this size needs counts as absent; load() can then decode it
    // larger from the encoded bytes. An empty size accepts whatever is held.
    if (!shown.isEmpty()) {
        const QSize needed = PictureGate::fitted(held->declared, PictureGate::boundFor(shown));
        if (held->image.width() < needed.width() || held->image.height() < needed.height())
            return {};
    }
    return held->image;
}

// Does not look among the decoded pictures: that is cached()'s part. An inactive ticket means that
// done will not be called, because the address cannot be loaded or failed less than m_retryAfter
// ago.
ImageCache::Ticket ImageCache::load(const QUrl &url, const QSize &shown, Done done)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    const QString key = keyOf(url);
    if (const auto failed = m_failed.constFind(key); failed != m_failed.cend()) {
        if (std::chrono::steady_clock::now() - *failed < m_retryAfter)
            return {};
        m_failed.erase(failed);
    }
    auto &slot = m_loads[key];
    const bool fresh = !slot;
    if (fresh)
        slot = std::make_unique<Load>();
    Load &load = *slot;
    const std::uint64_t id = m_nextId++;
    load.waiters.emplace(id, Waiter{std::move(done), shown});
    // The bound grows to suit every waiter and is read when the decode starts, so one decode
    // serves those who joined during the transfer or in the queue.
    load.bound = load.bound.expandedTo(PictureGate::boundFor(shown));
    if (fresh) {
        if (const QByteArray *bytes = m_encoded.object(key)) {
            // Pushed out of the decoded budget, or wanted larger: decoded again, not asked again.
            load.bytes = *bytes;
            queueDecode(key);
        } else {
            ++m_requestsSent;
            load.transfer = std::make_unique<rpc::Transfer>(
                m_network, m_network.get(url),
                [this, key](rpc::TransferOutcome &&outcome) { finished(key, std::move(outcome)); });
        }
    }
    return {this, key, id};
}

void ImageCache::drop(const QString &key, std::uint64_t id)
{
    const auto found = m_loads.find(key);
    if (found == m_loads.end())
        return;
    Load &load = *found->second;
    load.waiters.erase(id);
    // Nobody waits: abandon the transfer unless its outcome is being handed out right now. A
    // picture already here is decoded all the same, for the next row that shows it.
    if (load.waiters.empty() && load.transfer && !load.transfer->isFinished())
        m_loads.erase(found);
}

bool ImageCache::isWaiting(const QString &key, std::uint64_t id) const
{
    const auto found = m_loads.find(key);
    return found != m_loads.end() && found->second->waiters.contains(id);
}

void ImageCache::finished(const QString &key, rpc::TransferOutcome &&outcome)
{
    const auto found = m_loads.find(key);
    if (found == m_loads.end())
        return;
    // A failed transfer still answers its waiters, with a null image, and blocks new loads of the
    // key until m_retryAfter has passed.
    if (outcome.fault) {
        m_failed.insert(key, std::chrono::steady_clock::now());
        handOut(key, {});
        return;
    }
    Load &load = *found->second;
    load.bytes = std::move(outcome.body);
    load.fromNetwork = true;
    queueDecode(key);
}

void ImageCache::queueDecode(const QString &key)
{
    m_decodeQueue.push_back(key);
    startDecodes();
}

void ImageCache::startDecodes()
{
    while (m_decoding < MaxDecodesAtOnce && !m_decodeQueue.empty()) {
        const QString key = m_decodeQueue.front();
        m_decodeQueue.pop_front();
        const auto found = m_loads.find(key);
        if (found == m_loads.end())
            continue;
        Load &load = *found->second;
        // The result comes back as a queued signal of the watcher, which goes with the load (and
        // with the cache), so that nothing lands on a cache or a requester that has gone.
        auto promise = std::make_shared<QPromise<PictureGate::Decoded>>();
        load.decoding = std::make_unique<QFutureWatcher<PictureGate::Decoded>>();
        // Connected before the future is set, so that a decode that ends at once is not missed.
        connect(load.decoding.get(), &QFutureWatcherBase::finished, this, [this, key] { decoded(key); });
        load.decoding->setFuture(promise->future());
        promise->start();
        ++m_decoding;
        QThreadPool::globalInstance()->start(
            [promise, decoder = m_decoder, bytes = load.bytes, bound = load.bound] {
                if (!promise->isCanceled())
                    promise->addResult(decoder(bytes, bound));
                promise->finish();
            });
    }
}

void ImageCache::decoded(const QString &key)
{
    // Counted down before the load is looked up, so that the slot is freed even when the load has
    // gone; otherwise the queue would in time stand still.
    --m_decoding;
    const auto found = m_loads.find(key);
    if (found == m_loads.end() || !found->second->decoding) {
        startDecodes();
        return;
    }
    Load &load = *found->second;
    // Its signal is being delivered: the watcher goes once that is over.
    QFutureWatcher<PictureGate::Decoded> *watcher = load.decoding.release();
    watcher->deleteLater();
    // A cancelled decode finishes without a result; asking for one regardless would be an error,
    // so it becomes an empty picture.
    const PictureGate::Decoded result =
        watcher->future().resultCount() > 0 ? watcher->future().result() : PictureGate::Decoded{};
    startDecodes();
    if (result.image.isNull()) {
        qCWarning(lcUi).noquote() << "picture not shown:" << PictureGate::describe(result) << "at"
                                  << rpc::loggableAddress(QUrl(key));
        m_failed.insert(key, std::chrono::steady_clock::now());
        // The bytes are dropped too, so that a try after the waiting time asks the network again
        // instead of decoding the same bytes.
        m_encoded.remove(key);
    } else {
        const Held *held = m_images.object(key);
        // A smaller decode never replaces a picture that is at least as large both ways. QCache
        // deletes at once an entry that costs more than its whole budget, so the waiters below are
        // given the result itself, not the stored one.
        if (!held || held->image.width() < result.image.width() ||
            held->image.height() < result.image.height())
            m_images.insert(key, new Held{result.image, result.declared},
                            qsizetype(result.image.sizeInBytes()));
        if (load.fromNetwork)
            m_encoded.insert(key, new QByteArray(load.bytes), load.bytes.size());
    }
    handOut(key, result.image);
}

void ImageCache::handOut(const QString &key, const QImage &image)
{
    // One waiter at a time: a waiter may end other waits (or start new ones) while it runs.
    const auto found = m_loads.find(key);
    if (found == m_loads.end())
        return;
    Load *load = found->second.get();
    while (!load->waiters.empty()) {
        auto first = load->waiters.begin();
        // The waiter is taken out before it is called: its ticket is then no longer active, and
        // resetting it from within the call does no harm.
        Done done = std::move(first->second.done);
        load->waiters.erase(first);
        done(image);
        // The call may have removed this load or put another under the key, so the pointer is
        // checked before it is used again. A waiter added to the same load meanwhile is served by
        // this loop.
        const auto still = m_loads.find(key);
        if (still == m_loads.end() || still->second.get() != load)
            return;
    }
    m_loads.erase(key);
}

QImage ImageCache::decode(const QByteArray &bytes)
{
    return PictureGate::decode(bytes, QSize()).image;
}

void ImageCache::clear()
{
    // Loads under way are left alone: their waiters are still answered, and their pictures are
    // stored afterwards.
    m_images.clear();
    m_encoded.clear();
    m_failed.clear();
}

} // namespace platform::ui
