#include "platform/report/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QStringList>

namespace murva::report {

namespace {

const char *const kFaces[] = {
    ":/murva/fonts/LiberationSans-Regular.ttf",
    ":/murva/fonts/LiberationSans-Bold.ttf",
    ":/murva/fonts/LiberationSans-Italic.ttf",
    ":/murva/fonts/LiberationSans-BoldItalic.ttf",
};

QString registerFaces()
{
    QString family;
    for (const char *path : kFaces) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    if (family.isEmpty()) {
        // Only a build without the resource gets here; the name still asks
        // the machine for the same face.
        qWarning("murva: the report font could not be registered");
        family = QStringLiteral("Liberation Sans");
    }
    return family;
}

} // namespace

QString fontFamily()
{
    // The faces can only be registered with an application: a call made
    // before it exists answers with the face's name and registers nothing,
    // so that the first call made afterwards still registers them.
    static QMutex mutex;
    static QString family;
    const QMutexLocker lock(&mutex);
    if (!family.isEmpty())
        return family;
    if (!QGuiApplication::instance())
        return QStringLiteral("Liberation Sans");
    family = registerFaces();
    return family;
}

QFont pageFont(double points)
{
    QFont f(fontFamily());
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont pageFont(const QFont &font)
{
    QFont f = font;
    f.setFamilies({fontFamily()});
    f.setFamily(fontFamily());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool isPageFont(const QFont &font)
{
    return font.hintingPreference() == QFont::PreferNoHinting && font.family() == fontFamily();
}

void useOnScreens()
{
    QFont screenFont(fontFamily());
    screenFont.setPointSizeF(QGuiApplication::font().pointSizeF());
    QGuiApplication::setFont(screenFont);
}

} // namespace murva::report
