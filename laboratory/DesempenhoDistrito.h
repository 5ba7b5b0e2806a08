#pragma once
// "Controle de Amostras": the monthly charts of the districts' typed and sent
// samples and of the laboratory's received and analysed ones against the
// quota; two hidden pages (the protocol trees, the control centre's positive
// dogs) whose actions nothing triggers.
#include "laboratory/ControleAmostras.h"
#include "platform/chart/Chart.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class TfrmDesempenhoDistrito : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesempenhoDistrito(QWidget *parent = nullptr);

    // The chart controls of a page: zoom, offsets, rotation, elevation.
    struct Controles {
        QGroupBox *grupo;
        QScrollBar *zoom;
        QScrollBar *horizontal;
        QScrollBar *vertical;
        QScrollBar *rotacao;
        QScrollBar *elevacao;
    };

    QToolBar *tlbPrincipal;
    QAction *actImprimir;
    QAction *actAjuda;
    QAction *actFechar;
    QTabWidget *pgcPrincipal;
    QWidget *tabMovimentacao;
    QWidget *tabCaesCCZ;
    QWidget *tabDistritos;
    QWidget *tabLaboratorio;
    QTreeWidget *tvwDistrito;
    QTreeWidget *tvwLaboratorio;
    QTreeWidget *tvwDistrito2;
    QStackedWidget *stkListView;
    QTreeWidget *ListView;         // report style
    QListWidget *ListViewIcones;   // icons, list, side by side
    QMenu *popListView;
    QAction *actIcones;
    QAction *actLista;
    QAction *actDetalhes;
    QAction *actLadoALado;
    QAction *actDestinoAnimal;
    chart::Chart *chtGeral;
    chart::Chart *chtGeral2;
    Controles ctlGeral;
    Controles ctlGeral2;
    QPlainTextEdit *memDesempenhoLab;
    QAction *actDistrito;
    QAction *actLaboratorio;
    QAction *actDistrito2;
    QAction *actInicializaListView;
    shell::PanelStatusBar *stbPrincipal;

    // The month the count queries use.
    int mes() const { return m_mes; }
    // The sample of the list's selected item (empty when none).
    QString amostraSelecionada() const;

    void DestinoAnimal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Controles criarControles(QWidget *parent, chart::Chart *chart);
    void montarGraficos();
    void montarArvore(QTreeWidget *tree, ControleAmostras::Arvore qual);
    void inicializarListView();

    int m_mes = 1;
    bool m_mostrado = false;
};

inline TfrmDesempenhoDistrito *frmDesempenhoDistrito = nullptr;

} // namespace murva::laboratory
