#pragma once
// The older register of sanitary agents over qe701006 (district, code, name,
// employment link, access level, password), on the record-maintenance
// template. No menu command reaches it: it is registered by class name only.
#include "shell/CadastroPadrao.h"

class QComboBox;

namespace murva::shell {

class TDBLookUpEdit;

// The district list of the older registers; the code is the first four characters.
const QStringList &distritosSanitarios();
// The older employment-link list: the department's own staff and the
// contracting firms.
const QStringList &vinculosAntigos();

class TfrmAuxSanitario : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmAuxSanitario(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmAuxSanitario() override;

    QComboBox *cbxDsidedis;
    QLineEdit *edtCdauxsan;
    TDBLookUpEdit *dleNmauxsan;
    QComboBox *cbbTpvinsan;
    QComboBox *cbbCdatisan;
    QLineEdit *mkeCdsensan;

    bool ValidaCampos() override;
    void ConsultaRegistro() override;

    // The exit checks of the district, the level and the password.
    void cbxDsidedisExit();
    void cbbCdatisanExit();
    void mkeCdsensanExit();

    // The district code of the combo (0 when none is chosen).
    int codigoDistrito() const;

protected:
    QList<QWidget *> camposDoModo(QChar modo) const override;
    QWidget *focoDoModo(QChar modo) const override;
    // The next agent's code, in the district just used, for every user.
    QWidget *focoAposInclusao() const override;
    QList<QWidget *> camposDesabilitados() const override;
    void limpaCampos() override;
    QVariantMap leRegistro(qint64 chave) override;
    void mostraRegistro(const QVariantMap &registro) override;
    qint64 insereRegistro() override;
    void alteraRegistro(qint64 chave) override;
    void excluiRegistro(qint64 chave) override;
    void showEvent(QShowEvent *event) override;

private:
    bool supervisor() const;
    void presetDistrito();
    // The password to store: the typed one hashed, or the stored one when the
    // field was left untouched on a loaded record.
    QString senhaGravada() const;
    bool senhaMantida() const;

    QString m_senhaArmazenada; // the loaded row's value, never shown
    bool m_temArmazenada = false;
    bool m_senhaDigitada = false;
};

// Opens the register modally and frees it.
void abrirAuxSanitario(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TfrmAuxSanitario *frmAuxSanitario = nullptr;
