#pragma once
// The field activity's search window: the district's bulletins of the survey
// by number, agent, supervisor or typist, a page at a time.
#include <QDialog>
#include <QPair>
#include <QSqlDatabase>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace murva::db {
class PagedModel;
}

namespace murva::canine {

// The search's statement and binds for a selection and text; empty
// statement and a message when the text cannot be searched for.
struct ConsultaBoletins {
    QString sql;
    QVariantMap binds;
    QString recusa;
};
ConsultaBoletins consultaBoletins(int distrito, int numinca, const QString &selecao, const QString &texto);

class TfrmPesq_AtividadeCampoLeish : public QDialog {
    Q_OBJECT
public:
    TfrmPesq_AtividadeCampoLeish(const QSqlDatabase &db, int distrito, int numinca, QWidget *parent = nullptr);

    QComboBox *cbbSelecao;
    QLineEdit *edtTexto;
    QPushButton *btnPesquisar;
    QPushButton *btnOK;
    QTableView *grdBoletins;

    void pesquisar();
    void ok();
    db::PagedModel *modelo() const { return m_modelo; }
    // The chosen bulletin: number and district.
    const std::optional<QPair<int, int>> &escolhido() const { return m_escolhido; }

protected:

private:
    QSqlDatabase m_db;
    int m_distrito;
    int m_numinca;
    db::PagedModel *m_modelo;
    std::optional<QPair<int, int>> m_escolhido;
};

} // namespace murva::canine
