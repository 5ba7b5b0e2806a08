/*
 * Declares two forms that plug into TfrmRegistroInquerito by overriding its hooks: queries,
 * caption, first field, save and delete. The census form adds record navigation, a district choice
 * and a printed report.
 */
#pragma once
// The survey registers that bulletins cite by number: sampling units (017)
// and census tracts (603) of the current canine survey.
#include "platform/report/Report.h"
#include "territory/RegistroInquerito.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace murva::territory {

class TfrmAmostral : public TfrmRegistroInquerito {
    Q_OBJECT
public:
    explicit TfrmAmostral(QWidget *parent = nullptr);

    QLineEdit *dbeCodAmostral;
    QLineEdit *dbeNome;
    QPlainTextEdit *dbmObservacao;
    QLineEdit *dbeAno;
    QWidget *dbnNavegador;

    void Cancelar() override;
    void Gravar() override;
    void Deletar() override;

protected:
    QString captionPrefix() const override { return QStringLiteral("Cadastro de Amostral  - Usuário logado: "); }
    QString sqlLista(QVariantMap *binds) const override;
    QString sqlVazio() const override;
    QWidget *primeiroCampo() const override;
};

class TfrmCensitario : public TfrmRegistroInquerito {
    Q_OBJECT
public:
    explicit TfrmCensitario(QWidget *parent = nullptr);

    QLineEdit *dbeCodCen;
    QLineEdit *dbeNome;
    QPlainTextEdit *dbmDescricao;
    QLineEdit *dbeRg;
    // Locked while an existing tract is changed, since the district is part of its key.
    QComboBox *dblDistrito;
    QAction *actPrimeiro, *actAnterior, *actProximo, *actUltimo, *actImprimir;

    void Novo() override;
    void Alterar() override;
    void Atualizar() override;
    void Gravar() override;
    void Deletar() override;
    // Builds relatorio for the current survey and previews it; database errors are shown, not
    // thrown.
    void Imprimir();

    // The report REL641 of the survey's tracts.
    static std::unique_ptr<report::Report> relatorio(const QSqlDatabase &db);

protected:
    QString captionPrefix() const override { return QStringLiteral("Censitário  - Usuário logado: "); }
    QString sqlLista(QVariantMap *binds) const override;
    QString sqlVazio() const override;
    QWidget *primeiroCampo() const override;
    void onFirstShow() override;

private:
    bool m_atualizado = false;
    // Shows the message, then paints the field yellow and focuses it.
    void marcar(QWidget *w, const QString &message);
};

} // namespace murva::territory

// Inline gives the whole program one shared pointer, null until a form is assigned.
inline murva::territory::TfrmAmostral *frmAmostral = nullptr;
inline murva::territory::TfrmCensitario *frmCensitario = nullptr;
