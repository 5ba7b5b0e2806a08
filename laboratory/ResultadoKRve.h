#pragma once
// "Lançamento de resultado - Laboratório.": the laboratory types the two
// exams of each sample waiting for a result and saves them with the final
// result.
#include "laboratory/GravaResultado.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace murva::laboratory {

class TfrmResultadoKRve : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResultadoKRve(QWidget *parent = nullptr);

    // Node kinds of the pending tree (item data, with the node's key).
    enum NodeKind { NoDistrito = 1, NoCodLab, NoBoletim, NoAmostra };
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;
    // The pending samples under a node: [FirstRole, LastRole) of the list.
    static constexpr int FirstRole = Qt::UserRole + 2;
    static constexpr int LastRole = Qt::UserRole + 3;

    QLineEdit *mkeCodLab;
    QLineEdit *mkeProtocolo;
    QLineEdit *mkeBoletim;
    QLineEdit *mkeCodAmostra;
    QPushButton *bmpPesquisa;
    QTreeWidget *trvAmostraDisponivel;
    QCheckBox *ccbAmostraDevolvida;
    QCheckBox *ccbSemAmostra;
    QComboBox *dblResultado_VOREN;
    QLabel *lblResultado_VOREN;
    QComboBox *dblMaterialBiologico1, *dblMaterialBiologico2;
    QLineEdit *dbeDataDigitacao_1, *dbeDataDigitacao_2;
    QComboBox *dblMetodo_1, *dblMetodo_2;
    QComboBox *dblReslt_1, *dblReslt_2;
    QComboBox *dblLote_1, *dblLote_2;
    QLineEdit *dbeDiluicao_1, *dbeDiluicao_2;
    QLabel *lblResultadoFinal;
    QListWidget *ltvQualidadeAmostra;
    QPushButton *btnLimparLotes;
    QPushButton *btnGravar;

    // Builds the tree and the lists (done on the first show).
    void carregarTela();
    void carregarAmostra(const QString &codamostra);
    void pesquisar();               // "&Pesquisar"
    void buscar(QLineEdit *campo);  // Enter in a search field
    void gravar();                  // "&Gravar"
    void limparLotes();             // "&Limpar lotes"
    void caixaClicada(QCheckBox *box);

    // The sample's node (the last one of the code), its branch built and
    // shown; nullptr when the sample is not pending.
    QTreeWidgetItem *noDaAmostra(const QString &codamostra);
    // The node after this one, as the whole tree unfolded lists them.
    QTreeWidgetItem *proximoNo(QTreeWidgetItem *item);

    // "dd/mm/yy" read with a 20yy year; invalid when not a date.
    static QDate lerData(const QString &text);

    const AmostraTela &amostra() const { return m_amostra; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Exame {
        QComboBox *material, *metodo, *resultado, *lote;
        QLineEdit *data, *diluicao;
        ExameTela *row;
    };
    Exame exame(int n);
    void mostrarExame(int n);
    void lerExame(int n);
    void materialMudou(int n);
    void metodoMudou(int n);
    void editado(int n);
    void encherLotes(int n, bool todos);
    void qualidadeMudou(QListWidgetItem *item);
    void resetar();
    void mostrarLinhaFinal();
    Resultados resultados() const;
    // A node's children are made when it is first unfolded or reached.
    QTreeWidgetItem *novoNo(int kind, int first, int last) const;
    void criarFilhos(QTreeWidgetItem *item);
    void mostrarNo(QTreeWidgetItem *item);

    QList<AmostraPendente> m_pendentes;

    AmostraTela m_amostra;
    bool m_carregado = false;
    bool m_mostrando = false;
};

inline TfrmResultadoKRve *frmResultadoKRve = nullptr;

} // namespace murva::laboratory
