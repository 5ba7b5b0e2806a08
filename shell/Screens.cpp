/*
 * Maps screen names to the functions that open them, in one table shared by the whole program.
 * Registration, lookup and the scoped overrides all go through openers().
 */
#include "shell/Screens.h"
#include "platform/ui/DialogService.h"

#include <QHash>
#include <QStringList>

namespace murva::shell {

namespace {
// Being a local static, the table is created on first use, whatever the order of static
// initialisation.
QHash<QString, ScreenOpener> &openers()
{
    static QHash<QString, ScreenOpener> h;
    return h;
}
} // namespace

void registerScreen(const QString &screen, ScreenOpener opener)
{
    // A later registration replaces an earlier one.
    openers().insert(screen, std::move(opener));
}

ScopedScreen::ScopedScreen(QString screen, ScreenOpener opener) : m_screen(std::move(screen))
{
    const auto it = openers().constFind(m_screen);
    m_hadPrevious = it != openers().cend();
    // Copied before the insert below overwrites it.
    if (m_hadPrevious)
        m_previous = *it;
    openers().insert(m_screen, std::move(opener));
}

// Overrides of the same name must end in reverse order of creation, or an older opener returns.
ScopedScreen::~ScopedScreen()
{
    if (m_hadPrevious)
        openers().insert(m_screen, std::move(m_previous));
    else
        openers().remove(m_screen);
}

ScopedCatalogue::ScopedCatalogue() : m_saved(openers()) {}

ScopedCatalogue::~ScopedCatalogue()
{
    openers() = std::move(m_saved);
}

bool hasScreen(const QString &screen)
{
    return openers().contains(screen);
}

bool openScreen(const ScreenRequest &request)
{
    const auto it = openers().constFind(request.screen);
    // Calling an empty std::function would throw, so an empty opener counts as none.
    if (it == openers().cend() || !*it)
        return false;
    (*it)(request);
    return true;
}

void avisarTelaIndisponivel(const QString &caption, QWidget *parent)
{
    ui::dialogs().information(QStringLiteral("Tela ainda não disponível nesta versão do sistema:\r") + caption, {},
                              parent);
}

bool openScreenOrSay(const ScreenRequest &request)
{
    // Names starting with '@' are never looked up.
    if (!request.screen.startsWith(QLatin1Char('@')) && openScreen(request))
        return true;
    avisarTelaIndisponivel(request.caption, request.parent);
    return false;
}

QStringList registeredScreens()
{
    QStringList names = openers().keys();
    // QHash keeps no order.
    names.sort();
    return names;
}

} // namespace murva::shell
