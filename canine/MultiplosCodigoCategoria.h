#pragma once
// "Multiplas categorias": picks census tracts, sampling units, census-with-
// collar and collar-exchange records of one or several surveys for the
// general canine search, which searches their bulletins together.
#include <QDialog>
#include <QSqlDatabase>

class QListWidget;
class QPushButton;
class QTreeWidget;

namespace murva::canine {

class TfrmMultiplosCodigoCategoria : public QDialog {
    Q_OBJECT
public:
    // `lista` is the search's hand-over list (listaCensitario), the only
    // thing this dialog writes.
    TfrmMultiplosCodigoCategoria(QWidget *parent, QTreeWidget *lista, QSqlDatabase db = {});

    QListWidget *dblInquerito, *dblDistrito;
    QPushButton *bmpPesquisar, *BitBtn3, *bmpCancelar, *bmpLimpar, *bmpOk;
    QTreeWidget *ltvOrigem, *ltvDestino;

    void bmpPesquisarClick();
    void BitBtn3Click();
    void bmpOkClick();
    void bmpLimparClick();
    void bmpCancelarClick();

private:
    void carregaInqueritos();
    void carregaDistritos();

    QTreeWidget *m_lista;
    QSqlDatabase m_db;
};

} // namespace murva::canine

inline murva::canine::TfrmMultiplosCodigoCategoria *frmMultiplosCodigoCategoria = nullptr;
