#pragma once
// The register of insecticide operations (qe701050): insert, change,
// delete and query, each operation tied to a canine survey. OK makes the
// operation shown the one of the work context.
#include "shell/CadastroPadrao.h"

class QDateEdit;
class QLineEdit;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::spraying {

class TfrmOpeIns : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmOpeIns(QWidget *parent = nullptr, QSqlDatabase db = {});

    QLineEdit *edtNumIdtoOper;
    shell::TDBLookUpEdit *dleDesOper;
    QDateEdit *mseDatInicOper;
    QDateEdit *mseDatFimOper;
    QLineEdit *edtNumIdtoInqrCani;
    shell::TDBLookUpEdit *dleDesInqrCani;

    bool ValidaCampos() override;
    void edtNumIdtoInqrCaniExit();

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QWidget *focoDoModo(QChar modo) const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    void ConsultaRegistro() override;
    void tornaCorrente(const QString &chave) override;

private:
    // The shown operation into the work context (all but the number).
    void contextoDosCampos();
    QVariantMap valores() const;
};

void abrirOpeIns(QWidget *parent = nullptr);

} // namespace murva::spraying

inline murva::spraying::TfrmOpeIns *frmOpeIns = nullptr;
