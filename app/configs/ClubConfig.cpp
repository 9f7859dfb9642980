/*
 * Holds the club's configuration record and turns its raw text fields into usable values: colour
 * numbers, and two parallel lists of news source tokens and names. apply stores a record, cuts the
 * lists and only then dispatches the change, so a listener finds the cutting already done.
 * sourceNameOf searches a link for the tokens and uses the index it finds to look up the name,
 * building its matcher on first use.
 */
#include "configs/ClubConfig.h"

#include "valueObjects/ClubConfig1.h"

#include <algorithm>

int ClubConfig::colourNumber(const std::optional<QString> &text)
{
    if (!text)
        return 0;
    const QString t = text->trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (t.startsWith(u"0x") || t.startsWith(u"0X")) {
        const QStringView digits = QStringView(t).mid(2);
        // toULongLong would also take a sign or inner blanks; a colour is hex digits only.
        const bool allHex = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
        });
        if (allHex && digits.size() <= 16)
            value = digits.toULongLong(&ok, 16);
    } else {
        QStringView whole = t;
        // "12.75" and "12." are both read as 12, while "12.x" keeps its dot, fails the digit check
        // below and gives 0.
        if (const auto dot = t.indexOf(u'.'); dot >= 0) {
            const QStringView fraction = QStringView(t).mid(dot + 1);
            if (std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c.isDigit(); }))
                whole = QStringView(t).left(dot);
        }
        const bool allDigits = !whole.isEmpty() && std::all_of(whole.begin(), whole.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (allDigits)
            value = whole.toULongLong(&ok, 10); // a number past 64 bits is no colour: ok stays false
    }
    if (!ok)
        return 0;
    // Keeps the low 24 bits: 0xFF112233 gives 0x112233.
    return int(value & 0xFFFFFF);
}

QStringList ClubConfig::cutSourceList(const QString &first, const std::optional<QString> &text)
{
    QStringList list{first};
    if (text)
        list += text->split(u',', Qt::SkipEmptyParts);
    return list;
}

void ClubConfig::apply(const std::shared_ptr<ClubConfig1> &record)
{
    if (!record)
        return;
    // Taken before theConfig is overwritten, since the event carries the old value.
    const platform::Value before =
        theConfig ? platform::Value(platform::RecordPtr(theConfig)) : platform::Value();
    theConfig = record;
    const auto newsSources = record->newsSources();
    if (newsSources && !newsSources->isEmpty()) {
        sources = cutSourceList(QStringLiteral("allsources"), newsSources);
        sourceNames = cutSourceList(QStringLiteral("All"), record->newsSourceNames());
    }
    dispatchEvent(platform::PropertyChangeEvent::update(this, TheConfigProperty, before,
                                                        platform::Value(platform::RecordPtr(record))));
}

std::optional<QString> ClubConfig::sourceNameOf(const std::optional<QString> &link) const
{
    if (!sources)
        return QString();
    if (!link)
        return QString();
    // Compares buffer addresses, not texts. The held copy keeps its buffer alive, so no later list
    // can turn up at the same address with other contents.
    if (!m_matcher || m_matcher->sources.constData() != sources->constData() ||
        m_matcher->sources.size() != sources->size())
        m_matcher = Matcher{*sources, platform::text::SubstringMatcher(*sources)};
    const qsizetype i = m_matcher->matcher.firstContained(*link);
    if (i < 0)
        return QString();
    if (sourceNames && i < sourceNames->size())
        return sourceNames->at(i);
    // A token matched but the name list is missing or too short, which callers can tell from the
    // empty text of no match.
    return std::nullopt;
}
