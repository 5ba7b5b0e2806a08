#pragma once
// Reading a laid-out report (or the texts a test collected) in a test: a
// page, an item or a text that is not there fails the test with its name
// instead of ending the whole test program on a bad index or a null item.
#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace murva::test {

// Thrown out of a test body; GoogleTest reports it as that test's failure.
class MissingOnPage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page at index (0 = first, -1 = last).
inline const report::Page &page(const report::Document &doc, int index = 0)
{
    const int at = index < 0 ? doc.pageCount() + index : index;
    if (at < 0 || at >= doc.pageCount())
        throw MissingOnPage("the report has " + std::to_string(doc.pageCount()) + " page(s); page "
                            + std::to_string(index) + " was asked for");
    return doc.pages.at(at);
}

// The first item of that name on the page.
inline const report::PlacedItem &item(const report::Page &page, const QString &name)
{
    const report::PlacedItem *it = page.find(name);
    if (!it)
        throw MissingOnPage("no item \"" + name.toStdString() + "\" on the page");
    return *it;
}

// The text an item of that name prints on the page.
inline QString text(const report::Page &page, const QString &name) { return item(page, name).text; }

// The index'th of a list of texts read from a page or from the dialogs
// shown (0 = first, -1 = last, -2 = the one before the last).
inline QString nth(const QStringList &texts, int index)
{
    const int at = index < 0 ? int(texts.size()) + index : index;
    if (at < 0 || at >= texts.size())
        throw MissingOnPage("text " + std::to_string(index) + " was asked for among " + std::to_string(texts.size())
                            + ": \"" + texts.join(QStringLiteral("\", \"")).toStdString() + "\"");
    return texts.at(at);
}

// The first or last item a band placed on the page.
inline const report::PlacedItem &firstInBand(const report::Page &page, const QString &band)
{
    const auto items = page.inBand(band);
    if (items.isEmpty())
        throw MissingOnPage("band \"" + band.toStdString() + "\" placed nothing on the page");
    return *items.first();
}
inline const report::PlacedItem &lastInBand(const report::Page &page, const QString &band)
{
    const auto items = page.inBand(band);
    if (items.isEmpty())
        throw MissingOnPage("band \"" + band.toStdString() + "\" placed nothing on the page");
    return *items.last();
}

} // namespace murva::test
