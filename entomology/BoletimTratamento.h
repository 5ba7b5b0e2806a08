#pragma once
// What the treatment bulletin screens share: the treatment types, the
// current treatment's group and the bulletin header with its row and the
// bulletin context.
#include "entomology/BoletimLarvario.h"

namespace murva::entomology {

// "F     - Focal", "FPF - Focal Perifocal", "FR   - Resgate", "PF   - Perifocal";
// the item index is what the bulletin context carries.
const QStringList &itensTipoTratamento();
// The stored code of an item: its first three characters without blanks.
QString codigoTipoTratamento(int indice);
// The item of a stored code: "F" 0, "FPF" 1, "FR" 2, any other 3.
int indiceTipoTratamento(const QString &codigo);
enum IndiceTipoTratamento { TipoFocal = 0, TipoFocalPerifocal = 1, TipoResgate = 2, TipoPerifocal = 3 };

class CamposBoletimTratamento {
public:
    QLineEdit *edtNridetra = nullptr;
    QLineEdit *edtDsidetra = nullptr;
    QLineEdit *edtNrideatt = nullptr;
    QComboBox *cbbTpidetra = nullptr;
    QComboBox *cbxNridedis = nullptr;
    QLineEdit *edtNrideaab = nullptr;
    shell::TDBLookUpEdit *dleDsideaab = nullptr;
    QLineEdit *edtCdauxsan = nullptr;
    shell::TDBLookUpEdit *dleDsauxsan = nullptr;
    QLineEdit *edtNridetur = nullptr;
    QLineEdit *edtCdsupatt = nullptr;
    shell::TDBLookUpEdit *dleDssupatt = nullptr;
    QLineEdit *edtNridesep = nullptr;
    QLineEdit *edtDsidesep = nullptr;
    QLineEdit *mseDtreaatt = nullptr;

protected:
    // "Tratamento Antivetorial": the current treatment, never typed.
    QGroupBox *criaGrupoTratamento(QWidget *parent);
    QGroupBox *criaGrupoBoletim(QWidget *parent, const QString &conexao, const CabecalhoBoletim::Nomes &nomes,
                                ListaAreas areas);
    int distritoBoletim() const { return m_cabecalho.codigoDistrito(); }
    // The bulletin of the current treatment, empty when there is none.
    static QVariantMap leBoletim(const QSqlDatabase &db, qint64 nrideatt);
    // The row into the header: type item, district, staff, week and day.
    void mostraBoletim(const QSqlDatabase &db, const QVariantMap &boletim, const QString &semanaAusente = {});
    // The header from the bulletin context, and back.
    void mostraContexto();
    void gravaContexto() const;
    QList<QWidget *> camposCabecalho() const;

    CabecalhoBoletim m_cabecalho;
};

} // namespace murva::entomology
