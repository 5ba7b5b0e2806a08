#pragma once
// The treatment bulletin header (QE701120): who worked where on which day
// of the current antivector treatment, and which kind of treatment. OK hands
// the bulletin to the field activity through the bulletin context and arms
// "Ativ. Campo".
#include "entomology/BoletimTratamento.h"
#include "shell/CadastroPadrao.h"

namespace murva::entomology {

// "0000 - NÍVEL CENTRAL NAVU" .. "9000 - D. S. CAMPO DURIEL": the treatment
// header's own list, without other municipalities.
const QStringList &itensDistritoTratamento();

class TfrmIdentTrat : public shell::TfrmCadastroPadrao, public CamposBoletimTratamento {
    Q_OBJECT
public:
    explicit TfrmIdentTrat(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmIdentTrat() override;

    QPushButton *bitAtivCampo;

    bool ValidaCampos() override;
    void campoChaveExit() override;
    void mseDtreaattExit();
    void okClick();
    void bitCancelarClick() override;
    void bitFinalizarClick() override;
    void bitAtivCampoClick();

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
    bool supervisor() const;
    QVariantMap valores() const;
    void codigoExit(QLineEdit *codigo, shell::TDBLookUpEdit *lookup);
    void selecionaDistritoDoContexto();
};

void abrirIdentTrat(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmIdentTrat *frmIdentTrat = nullptr;
