#pragma once
// The tweet row's picture element, with the shape of the platform's picture element
// (setSource with an optional address): only http and https addresses are fetched, through
// the app's one network access, into a small shared in-memory cache, scaled down to the
// widget's box; a reply for an address no longer shown is dropped. An absent or refused
// address shows nothing. Stands in for platform::ui::UrlImage until that lands.

#include "platform/rpc/NetworkAccess.h"

#include <QImage>
#include <QWidget>

#include <optional>

class UserPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 MaxPictureBytes = 2 * 1024 * 1024;

    explicit UserPicture(platform::rpc::NetworkAccess *network, QWidget *parent = nullptr);
    ~UserPicture() override;

    void setSource(const std::optional<QString> &url);
    [[nodiscard]] const std::optional<QString> &source() const { return m_source; }
    // A picture is on show (loaded, for the address set now).
    [[nodiscard]] bool hasPicture() const { return !m_image.isNull(); }
    [[nodiscard]] bool isLoading() const { return bool(m_reply); }

    [[nodiscard]] static bool isFetchable(const std::optional<QString> &url);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void finished();

    platform::rpc::NetworkAccess *m_network;
    std::optional<QString> m_source;
    platform::rpc::ReplyPtr m_reply;
    QImage m_image;
};
