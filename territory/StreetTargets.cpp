/*
 * Lets a screen receive streets through names, either with a dataset behind its form or with its
 * controls alone. The first kind tries a control of the given name and falls back to the dataset's
 * field; the second knows only controls. Both use the same lookup helpers, and a small guard
 * object keeps a target registered for exactly as long as the guard lives.
 */
#include "territory/StreetTargets.h"

#include "shell/Register.h"

#include <QComboBox>
#include <QLineEdit>

namespace murva::territory {

namespace {
// The result tells whether a control of that name exists, which decides the caller's fallback. A
// line edit wins over a combo box of the same name.
bool setControlText(QWidget *form, const QString &name, const QString &text)
{
    if (!form)
        return false;
    if (auto *e = form->findChild<QLineEdit *>(name)) {
        e->setText(text);
        return true;
    }
    if (auto *c = form->findChild<QComboBox *>(name)) {
        // Item data is tried first, so a code selects its entry. Otherwise the text is used: an
        // editable box shows it as typed, a fixed list changes only if an entry has that text.
        const int i = c->findData(text);
        if (i >= 0)
            c->setCurrentIndex(i);
        else
            c->setCurrentText(text);
        return true;
    }
    return false;
}

// `found` separates an empty control from a missing one, as both return an empty text.
QString controlText(QWidget *form, const QString &name, bool *found = nullptr)
{
    if (found)
        *found = true;
    if (form) {
        if (auto *e = form->findChild<QLineEdit *>(name))
            return e->text();
        if (auto *c = form->findChild<QComboBox *>(name))
            return c->currentText();
    }
    if (found)
        *found = false;
    return {};
}

void focusControl(QWidget *form, const QString &name)
{
    if (!form)
        return;
    if (auto *w = form->findChild<QWidget *>(name))
        w->setFocus();
}
} // namespace

RegistroStreetTarget::RegistroStreetTarget(shell::CachedDataset *dataset, QWidget *form)
    : m_dataset(dataset), m_form(form)
{
}

bool RegistroStreetTarget::emEdicao() const
{
    return m_dataset && m_dataset->isEditing();
}

void RegistroStreetTarget::escrever(const QString &campo, const QVariant &valor)
{
    if (!emEdicao())
        return;
    // A control takes the value as text, so null empties it. The dataset field and aposEscrever
    // are reached only when no control has the name.
    if (setControlText(m_form, campo, valor.toString()))
        return;
    m_dataset->setValue(campo, valor);
    if (aposEscrever)
        aposEscrever();
}

// Without a control of that name the dataset is read, so it must not be null then.
QString RegistroStreetTarget::ler(const QString &campo) const
{
    bool found = false;
    const QString text = controlText(m_form, campo, &found);
    return found ? text : m_dataset->value(campo).toString();
}

void RegistroStreetTarget::focar(const QString &controle)
{
    focusControl(m_form, controle);
}

QVariant RegistroStreetTarget::codigoTipo(const QString &tipo) const
{
    return tipoParaCodigo ? tipoParaCodigo(tipo) : QVariant(tipo);
}

EditsStreetTarget::EditsStreetTarget(QWidget *form, std::function<bool()> editando)
    : m_form(form), m_editando(std::move(editando))
{
}

// There is no dataset to fall back on: a name that matches no control is dropped silently.
void EditsStreetTarget::escrever(const QString &campo, const QVariant &valor)
{
    if (emEdicao())
        setControlText(m_form, campo, valor.toString());
}

QString EditsStreetTarget::ler(const QString &campo) const
{
    return controlText(m_form, campo);
}

void EditsStreetTarget::focar(const QString &controle)
{
    focusControl(m_form, controle);
}

// The target is not owned and must live as long as this object, or the registry would hand out a
// dangling pointer. The body uses m_tela because `tela` has been moved from.
DestinoConectado::DestinoConectado(QString tela, StreetTarget *target) : m_tela(std::move(tela)), m_target(target)
{
    conectarDestinoLogradouro(m_tela, m_target);
}

DestinoConectado::~DestinoConectado()
{
    desconectarDestinoLogradouro(m_tela, m_target);
}

} // namespace murva::territory
