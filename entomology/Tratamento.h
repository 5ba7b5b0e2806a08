#pragma once
// The antivector treatment register (QE701051): OK on a treatment makes it
// the current one of the treatment bulletins and reports.
#include "shell/CadastroPadrao.h"

class QComboBox;
class QGroupBox;

namespace murva::shell {
class TDBLookUpEdit;
}

namespace murva::entomology {

// The treatment origins offered, as stored.
const QStringList &origensTratamento();

class TfrmTratamento : public shell::TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmTratamento(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmTratamento() override;

    QLineEdit *edtNridetra;
    shell::TDBLookUpEdit *dleDsidetra;
    QComboBox *cbbTporitra;
    QLineEdit *mseDtinitra;
    QLineEdit *mseDtfintra;
    QLineEdit *edtNridepes;
    shell::TDBLookUpEdit *dleDsidepes;

    bool ValidaCampos() override;
    // The number is looked up through the description's lookup; the field
    // stays open.
    void campoChaveExit() override;
    void edtNridepesExit();
    void mseDtinitraExit();
    void mseDtfintraExit();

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
    void dleDsidetraSelect();
    QVariantMap valores() const;
};

void abrirTratamento(QWidget *parent = nullptr);

} // namespace murva::entomology

inline murva::entomology::TfrmTratamento *frmTratamento = nullptr;
