#pragma once
// The city blocks (table qe701008): register 003 with its search, its
// report and its dBase export.
#include "platform/report/Report.h"
#include "territory/GridQuery.h"
#include "territory/Registros.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::territory {

// The block work without a window.
namespace quadras {
// The statement of "Atualizar": every block for a central user, else the
// district's own.
QString sqlAtualizar(QVariantMap *binds);
// The filters of the block report: "Todos" (or blank) leaves one out.
struct FiltroRelatorio {
    QString distrito = QStringLiteral("Todos");
    QString area = QStringLiteral("Todos");
    QString tipo = QStringLiteral("Todos");
    QString status = QStringLiteral("Todos");
    QString ciclo = QStringLiteral("Todos");
};
// The report "Reação de quadras cadastradas" with its "Parametros:" line.
std::unique_ptr<report::Report> relatorio(const QSqlDatabase &db, const FiltroRelatorio &filtro);
QString parametros(const FiltroRelatorio &filtro);
// Every block with its type, status and cycle names into a new dBase table
// (".dbf" added when missing); the rows written. Throws FileError or DbError.
qint64 exportar(const QSqlDatabase &db, const QString &typedPath);
} // namespace quadras

// The blocks with the names of their district, type, status and cycle.
class QuadraDataset : public shell::CachedDataset {
    Q_OBJECT
public:
    explicit QuadraDataset(QObject *parent = nullptr);
    // The names, read once.
    void carregarNomes(const QSqlDatabase &db);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString nomeCalculado(int row, const QString &column) const;

private:
    QHash<QString, QString> m_distritos, m_tipos, m_status, m_ciclos;
};

class TfrmCadastroQuadra : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    explicit TfrmCadastroQuadra(QWidget *parent = nullptr);

    QComboBox *dblDistrito;
    QLineEdit *dbeArea;
    QComboBox *dblArea;
    QLineEdit *dbeSetorCTM;
    QLineEdit *dbeQuadra;
    QLineEdit *dbeSetorCen;
    QLineEdit *dbeCooX;
    QLineEdit *dbeCooY;
    QComboBox *dblTipo;
    QComboBox *dblStatus;
    QComboBox *dblCiclo;
    QTableView *dbgQuadra;
    QAction *actNovo, *actAlterar, *actAtualizar, *actGravar, *actCancelar, *actExcluir, *actPrimeiro, *actAnterior,
        *actProximo, *actUltimo, *actImprimir, *actPesquisar, *actExportar, *actSair;

    void Novo();
    void Alterar();
    void Atualizar();
    void Gravar();
    void Cancelar();
    void Pesquisar();
    void Imprimir();
    void Exportar();
    void ordenarPor(int section);
    // Leaving the district lookup and the block field.
    void distritoSaida();
    void quadraSaida();

    // The save dialog of the export (tests answer it).
    std::function<QString()> escolherArquivo;
    QuadraDataset *quadrasDataset() const { return m_quadras; }

protected:
    QString captionPrefix() const override { return QStringLiteral("003 - Cadastro de quadra - Usuário : "); }
    void onFirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chavesSomenteLeitura(bool on);
    QuadraDataset *m_quadras;
};

// "Localizar quadra.": blocks by number or CTM sector, in every district.
class TfrmCadastroQuadra_Localizar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroQuadra_Localizar(TfrmCadastroQuadra *registro);

    QComboBox *cbbSelecao;
    QLineEdit *edtTexto;
    QPushButton *btnLocalizar;
    QTableView *dbgQuadra;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    GridQuery *qryLocalizar;

    void Localizar();
    void OK();

private:
    TfrmCadastroQuadra *m_registro;
};

// "Configuração...": the filters of the block report.
class Tfrmqe701008_Sel_Quadra : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmqe701008_Sel_Quadra(QWidget *parent = nullptr);

    QComboBox *cbxDistrito;
    QComboBox *cbxArea;
    QComboBox *cbxTipo;
    QComboBox *cbxStatus;
    QComboBox *cbxCiclo;
    QPushButton *btnVisualizar;
    QPushButton *btnFechar;

    void distritoSaida();
    quadras::FiltroRelatorio filtro() const;
    void Visualizar();
};

void abrirCadastroQuadra(QWidget *parent);

} // namespace murva::territory

inline murva::territory::TfrmCadastroQuadra *frmCadastroQuadra = nullptr;
