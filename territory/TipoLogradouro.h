#pragma once
// The central database's street types (TipoLogradouro), a register no menu
// item reaches, and the empty export form.
#include "territory/Registros.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::territory {

class TfrmTipoLogradouro : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmTipoLogradouro(QWidget *parent = nullptr);

    QLineEdit *edtTipoLogradouro;
    QLineEdit *edtCodigoTipoLogradouro;
    QLineEdit *edtTipoPadrao;
    QAction *actNovo, *actAuterar, *actGravar, *actDeletar, *actCancelar, *actRefresh, *actAtualizar, *actConsultar,
        *actConsultar2, *actAjuda, *actSair;

    void Novo();
    void Gravar();
    void Deletar();
    void Cancelar();
    void Atualizar();
    void Consultar();

protected:
    QString captionPrefix() const override { return QStringLiteral("Tipo Logradouro - Usuário : "); }
    void onFirstShow() override;
};

class TfrmTipoLogradouroConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTipoLogradouroConsulta(TfrmTipoLogradouro *registro);

    QLineEdit *edtProcura;
    QPushButton *btnLocalizar;
    QTableView *dbgConsulta;
    QPushButton *btnAnterior, *btnProximo, *btnAtualizar, *btnAjuda, *btnSair;

    void Localizar();

private:
    TfrmTipoLogradouro *m_registro;
};

// An empty form, opened by the older menu's "Exportação de Dados".
class TfrmExportaDBF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportaDBF(QWidget *parent = nullptr);
};

} // namespace murva::territory

inline murva::territory::TfrmTipoLogradouro *frmTipoLogradouro = nullptr;
inline murva::territory::TfrmExportaDBF *frmExportaDBF = nullptr;
