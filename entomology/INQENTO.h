#pragma once
// The entomological inquiry register (QE701056): OK on an inquiry makes it
// the current one, with its period in the pair shared with the canine survey.
#include "canine/CadastroInquerito.h"

namespace murva::entomology {

const QStringList &categoriasInqueritoEntomologico();

class TfrmINQENTO : public canine::TfrmCadastroInquerito {
    Q_OBJECT
public:
    explicit TfrmINQENTO(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmINQENTO() override;

    QGroupBox *grbInquerito;
    QLineEdit *edtNum_Idto_Inqr_Ento;
    shell::TDBLookUpEdit *dleDes_Inqr_Ento;
    QComboBox *cbbTip_Endm;
    QComboBox *cbbTip_Catg;
    QGroupBox *grbPeriodo;
    QDateEdit *mseDat_Inic_Inqr_Ento;
    QDateEdit *mseDat_Fim_Inqr_Ento;

protected:
    void tornaCorrente(const QString &chave) override;
};

// The catalogue's opener: the warning of a function still in development,
// then the register.
void abrirINQENTO(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmINQENTO *frmINQENTO = nullptr;
