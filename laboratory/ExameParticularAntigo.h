#pragma once
// The older private-exam screen over the older column set of ExameParticular
// (key CodigoExameParticular), with its search dialog.
#include "shell/BaseSearch.h"
#include "territory/StreetHandBack.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace murva::db {
class PagedModel;
}
namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class ExameParticularAntigo {
public:
    // Blanks removed, zeros in front up to five characters (" 4 56" gives "00456").
    static QString formataQuarteirao(const QString &typed);
    // The typed postal code without its mask; valid with 8 characters.
    static QString cepSemMascara(const QString &typed);
    // "%text%" with the LIKE wildcards of the text taken literally (escape "\").
    static QString padraoContem(const QString &text);
    static const QStringList &destinos();

    // Saves an exam in one transaction: a new one (codigo < 0) under the
    // next code, stamped as inserted by `usuario` now; else the exam
    // `codigo`, stamped as changed. `valores` are its columns (lower case).
    // Returns the exam's code. Throws DbError.
    static qint64 grava(const QSqlDatabase &db, QVariantMap valores, qint64 codigo, const QVariant &usuario);
    // Deletes an exam. Throws DbError.
    static void exclui(const QSqlDatabase &db, qint64 codigo);
};

class TfrmExameParticular : public QDialog, public territory::StreetTarget {
    Q_OBJECT
public:
    explicit TfrmExameParticular(QWidget *parent = nullptr);
    ~TfrmExameParticular() override;

    enum class Estado { Consulta, Insercao, Alteracao };
    Estado estado() const { return m_estado; }

    QLineEdit *dbeProprietario, *dbeNomeCao, *dbeDataDenuncia, *dbeClinica, *dbeDataColeta, *dbeDataResultado,
        *dbeDataSacrificio, *dbeDataExameParticular, *dbeLaboratorio, *dbeLogradouro, *dbeNumeroLogradouro,
        *dbeComplementoLogradouro, *dbeNumeroQuarteirao, *dbeCEP, *dbeBairro, *dbeAreaAbrangencia;
    QComboBox *dblTipoLogradouro, *cbxDestinoAnimal;
    QPushButton *btnLocalizarEndereco, *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QPushButton *btnNovo, *btnDeletar, *btnAlterar, *btnGravar, *btnCancelar, *btnAtualizar, *btnConsultar,
        *btnFechar;
    QMenu *popMenu;
    QAction *actInformacoes, *actAjuda, *actDadosSistema;
    shell::PanelStatusBar *StatusBar1;
    db::PagedModel *qryExame; // the list the screen browses

    int linhaAtual() const { return m_linha; }
    void irPara(int linha);
    // The row of the list holding the exam; -1 when none.
    int linhaDoCodigo(qint64 codigo) const;

    void novo();
    bool gravar();
    void deletar();
    void alterar();
    void cancelar();
    void atualizar();
    void consultar();
    void informacoes();
    // What leaving each checked field does.
    void sairNome(QLineEdit *campo);
    bool sairQuarteirao();
    bool sairCep();
    void enterLogradouro();

    // territory::StreetTarget
    bool emEdicao() const override { return m_estado != Estado::Consulta; }
    void escrever(const QString &campo, const QVariant &valor) override;
    QString ler(const QString &campo) const override;
    void focar(const QString &controle) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abrirLista(bool vazia = false);
    void mostrarLinha();
    void escolherTipo(const QString &tipo);
    void habilitar();
    // The exam of the current row; -1 with none.
    qint64 codigoAtual() const;
    QList<QLineEdit *> campos() const;
    QList<QLineEdit *> nomes() const;
    QSqlDatabase m_db;
    Estado m_estado = Estado::Consulta;
    int m_linha = -1;
};

class TfrmExameParticularConsulta : public shell::TfrmConsultaPadrao {
    Q_OBJECT
public:
    explicit TfrmExameParticularConsulta(TfrmExameParticular *exame, QWidget *parent = nullptr);

protected:
    void actLocalizarExecute() override;
    void actAtualizarExecute() override;
    void actAjudaExecute() override;

private:
    TfrmExameParticular *m_exame;
};

} // namespace murva::laboratory

inline murva::laboratory::TfrmExameParticular *frmExameParticular = nullptr;
inline murva::laboratory::TfrmExameParticularConsulta *frmExameParticularConsulta = nullptr;
