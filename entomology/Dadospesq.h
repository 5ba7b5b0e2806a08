#pragma once
// The survey bulletin header (QE701100): who worked where on which day of
// the current larval survey. OK hands the bulletin to the field activity
// through the bulletin context and arms "Ativ. Campo".
#include "entomology/BoletimLarvario.h"
#include "shell/CadastroPadrao.h"

namespace murva::entomology {

class TfrmDadospesq : public shell::TfrmCadastroPadrao, public CamposBoletimPesquisa {
    Q_OBJECT
public:
    explicit TfrmDadospesq(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmDadospesq() override;

    QPushButton *bitAtivCampo;

    bool ValidaCampos() override;
    void campoChaveExit() override;
    void mseDtreaatiExit();
    void bitCancelarClick() override;
    void bitFinalizarClick() override;
    void bitAtivCampoClick();

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    void tornaCorrente(const QString &chave) override;

private:
    bool supervisor() const;
    QVariantMap valores() const;
    void codigoExit(QLineEdit *codigo, shell::TDBLookUpEdit *lookup);
};

void abrirDadospesq(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmDadospesq *frmDadospesq = nullptr;
