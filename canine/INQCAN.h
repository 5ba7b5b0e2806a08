#pragma once
// The canine survey register (021): the surveys every bulletin, sample,
// quota and collar movement belongs to. OK on a survey makes it the current
// one of the older canine and laboratory screens.
#include "canine/CadastroInquerito.h"

namespace murva::canine {

// The survey categories the register offers.
const QStringList &categoriasInquerito();

class TfrmINQCAN : public TfrmCadastroInquerito {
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

protected:
    bool exclusaoPermitida(qint64 chave) override;
    void tornaCorrente(const QString &chave) override;
    QList<QPair<QString, QVariant>> colunasExtras() const override;
};

// The menu command 021: creates the form, shows it modally, frees it.
void abrirINQCAN(QWidget *parent = nullptr);

} // namespace murva::canine

inline murva::canine::TfrmINQCAN *frmINQCAN = nullptr;
