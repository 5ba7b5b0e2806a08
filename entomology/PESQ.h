/*
 * Declares the survey form as a specialisation of the general register form: the overrides give it
 * this table's fields, checks and statements, while the two exit handlers check the period as its
 * days are left. The widgets are public and created in the constructor with the form or its group
 * boxes as parents, so Qt deletes them with the form.
 */
#pragma once
// The larval survey register (QE701050): OK on a survey makes it the
// current larval survey that the bulletins, exams and reports work on.
#include "shell/CadastroPadrao.h"

class QComboBox;
class QGroupBox;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::entomology {

class TfrmPESQ : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmPESQ(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmPESQ() override;

    QLineEdit *edtNridepes;
    shell::TDBLookUpEdit *dledsidepes;
    QComboBox *cbbTpidepes;
    QLineEdit *edtPeamopes;
    QGroupBox *grbPeriodo;
    QLineEdit *mseDtinipes;
    QLineEdit *mseDtfimpes;

    bool ValidaCampos() override;
    void mseDtinipesExit();
    void mseDtfimpesExit();

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    void tornaCorrente(const QString &chave) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap valores() const;
    // Set at the first show, so that later shows keep the days in the period fields instead of
    // resetting them to today.
    bool m_mostrado = false;
};

void abrirPESQ(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmPESQ *frmPESQ = nullptr;
