#pragma once
// Completed-block maintenance (QE701160): marks a block of a coverage area
// as completed within the current larval survey or treatment (by the work
// context's module), changes its completion day, removes the mark or looks
// it up.
#include "entomology/BoletimLarvario.h"
#include "shell/CadastroPadrao.h"

class QGroupBox;

namespace murva::entomology {

class TfrmQuartConcl : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmQuartConcl(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmQuartConcl() override;

    QGroupBox *gbPesq;
    QLineEdit *edtNridepes;
    QLineEdit *edtDsidepes;
    QComboBox *cbxDsidedis;
    QLineEdit *edtNrideaab;
    shell::TDBLookUpEdit *dleDsideaab;
    QLineEdit *edtCdquactm;
    QLineEdit *mseDtfimqua;

    bool ValidaCampos() override;
    // The block check when the block is left.
    void campoChaveExit() override;
    void mseDtfimquaExit();
    void okClick();

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QWidget *focoDoModo(QChar modo) const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;

private:
    QuarteiraoConcluido::Chave chave() const;
    bool incluiQuarteirao();
    bool alteraQuarteirao();
    bool excluiQuarteirao();
    void consultaQuarteirao();
};

void abrirQuartConcl(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmQuartConcl *frmQuartConcl = nullptr;
