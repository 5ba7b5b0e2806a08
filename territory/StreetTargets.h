#pragma once
// Ready-made receivers of the street pickers for the screens that plug in.
#include "territory/StreetHandBack.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace murva::shell {
class CachedDataset;
}

namespace murva::territory {

// A screen's record held in a dataset, with its controls on a form: a name
// that is a control of the form gets the text, any other name is a field of
// the dataset's row. It receives only while the dataset is in insert or edit.
class RegistroStreetTarget : public StreetTarget {
public:
    RegistroStreetTarget(shell::CachedDataset *dataset, QWidget *form);

    bool emEdicao() const override;
    void escrever(const QString &campo, const QVariant &valor) override;
    QString ler(const QString &campo) const override;
    void focar(const QString &controle) override;
    QVariant codigoTipo(const QString &tipo) const override;

    // The caller's street-type list: the code of a type (unset: the type).
    std::function<QVariant(const QString &tipo)> tipoParaCodigo;
    // Runs after each written value (a form that shows the row again).
    std::function<void()> aposEscrever;

private:
    shell::CachedDataset *m_dataset;
    QPointer<QWidget> m_form;
};

// A screen whose record lives in its edits: names are controls of the form;
// it receives while `editando` says so.
class EditsStreetTarget : public StreetTarget {
public:
    EditsStreetTarget(QWidget *form, std::function<bool()> editando);

    bool emEdicao() const override { return m_editando && m_editando(); }
    void escrever(const QString &campo, const QVariant &valor) override;
    QString ler(const QString &campo) const override;
    void focar(const QString &controle) override;

private:
    QPointer<QWidget> m_form;
    std::function<bool()> m_editando;
};

// Plugs a target in under a screen's name for as long as the object lives.
class DestinoConectado {
public:
    DestinoConectado(QString tela, StreetTarget *target);
    ~DestinoConectado();
    DestinoConectado(const DestinoConectado &) = delete;
    DestinoConectado &operator=(const DestinoConectado &) = delete;

private:
    QString m_tela;
    StreetTarget *m_target;
};

} // namespace murva::territory
