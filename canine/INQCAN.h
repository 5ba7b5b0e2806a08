#pragma once
// The canine survey register (021): the surveys every bulletin, sample,
// quota and collar movement belongs to. OK on a survey makes it the current
// one of the older canine and laboratory screens.
#include "shell/CadastroPadrao.h"

class QComboBox;
class QDateEdit;
class QGroupBox;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::canine {

// The endemic types and survey categories the register offers.
const QStringList &tiposEndemia();
const QStringList &categoriasInquerito();

class TfrmINQCAN : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmINQCAN(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmINQCAN() override;

    QGroupBox *grbInquerito;
    QLineEdit *edtNum_Idto_Inqr_Cani;
    shell::TDBLookUpEdit *dleDes_Inqr_Cani;
    QComboBox *cbbTip_Endm;
    QComboBox *cbbTip_Catg;
    QGroupBox *grbPeriodo;
    QDateEdit *mseDat_Inic_Inqr_Cani;
    QDateEdit *mseDat_Fim_Inqr_Cani;

    bool ValidaCampos() override;

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    bool exclusaoPermitida(qint64 chave) override;
    void tornaCorrente(const QString &chave) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap valores() const;
    bool m_mostrado = false;
};

// The menu command 021: creates the form, shows it modally, frees it.
void abrirINQCAN(QWidget *parent = nullptr);

} // namespace murva::canine

inline murva::canine::TfrmINQCAN *frmINQCAN = nullptr;
