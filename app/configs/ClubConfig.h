#pragma once
// The club's settings for the whole run: the compiled-in club id, and the configuration record
// with the news-source lists cut from it once it has arrived.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClubConfig1;

class ClubConfig {
public:
    ClubConfig() = delete;

    static constexpr int ClubServerId = 49;

    static inline std::shared_ptr<ClubConfig1> theConfig;
    static inline std::optional<QStringList> sources;
    static inline std::optional<QStringList> sourceNames;

    // The colour number of a colour field: decimal digits (a fraction is cut off) or hexadecimal
    // digits after 0x, blanks around ignored; anything else is 0, black. Always 0..0xFFFFFF.
    [[nodiscard]] static int colourNumber(const std::optional<QString> &text);

    // `first` followed by the pieces of `text` cut at every ",", empty pieces left out, the others
    // taken unchanged (no trimming, doubles kept).
    [[nodiscard]] static QStringList cutSourceList(const QString &first, const std::optional<QString> &text);

    // Stores the record and, when its newsSources is a non-empty text, the two source lists.
    static void apply(const std::shared_ptr<ClubConfig1> &record);

    // Back to the state at start-up; for tests that play several runs in one process.
    static void reset();
};
