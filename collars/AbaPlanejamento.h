#pragma once
// The collar hub's hidden "Planejamento" tab (TabSheet1), from the older
// model in which a district handed collars to a team batch by batch: the
// team's plan rows, its summary, and the doors to the older return, loss
// and filter forms. The rules live in PlanejamentoLote.
#include "collars/ColeirasPorLote.h"
#include "collars/Fracionamento.h"

#include <QObject>
#include <QSqlDatabase>

class QComboBox;
class QRadioButton;
class QSpinBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace murva::collars {

class TfrmDistribuicaoColeiraEquipe;

// What a quantity of whole large collars becomes in the older split.
struct DivisaoLote {
    int grande = 0; // kept whole
    int media = 0;  // large cut into medium
    int pequena = 0;
    int grandePronta = 0;
    int mediaPronta = 0;
    int pequenaPronta = 0;
    friend bool operator==(const DivisaoLote &, const DivisaoLote &) = default;
};

// A distribution of the district with collars not yet handed to teams.
struct DistribuicaoLivre {
    QVariant idColeiraDistrito;
    QVariant idColeiraLote;
    int restante = 0;
    QString texto; // "QT.:" remainder ", LOTE:" number ", FABRIC.:" maker
};

class PlanejamentoLote {
public:
    PlanejamentoLote(const QSqlDatabase &db, int distrito, int usuario);

    static DivisaoLote dividir(int quantidade);
    QList<DistribuicaoLivre> distribuicoes() const;
    // The field a refused check points at.
    enum Campo { CampoNenhum, CampoLote, CampoQuantidade, CampoEquipe, CampoGrande, CampoMedia, CampoPequena };
    struct Checagem {
        QString mensagem; // empty when the checks pass
        Campo campo = CampoNenhum;
    };
    // The checks of a plan save in order.
    Checagem checar(const DistribuicaoLivre *d, const QString &quantidade, const QString &equipe, bool semGrande,
                    bool semMedia, bool semPequena) const;
    // The plan row "Recebida" and the distribution's handed-out count, in
    // one transaction; returns the row's key. Throws DbError.
    qint64 gravar(const DistribuicaoLivre &d, int equipe, int quantidade, const DivisaoLote &q, const QDate &liberacao);
    // The row made "INATIVO" and its collars back to the distribution.
    void excluir(qint64 idPlano);

private:
    QSqlDatabase m_db;
    int m_distrito;
    int m_usuario;
};

class AbaPlanejamento : public QObject {
    Q_OBJECT
public:
    explicit AbaPlanejamento(TfrmDistribuicaoColeiraEquipe *hub, QSqlDatabase db);

    QPushButton *bmpPesquisaACE;
    QComboBox *dblLote;
    QLineEdit *edtQtColeira;
    QDateEdit *dtpDataLiberacao;
    QLineEdit *edtQtColeiraGrande;
    QLineEdit *edtQtColeiraMedia;
    QLineEdit *edtQtColeiraPequena;
    QLineEdit *edtQtColeiraGrandePronta;
    QLineEdit *edtQtColeiraMediaPronta;
    QLineEdit *edtQtColeiraPequenaPronta;
    QPushButton *bmpGravar;
    QPushButton *bmpSair;
    QPushButton *bmpPerdaDevolucao;
    QPushButton *bmpMigrarBanco;
    QPushButton *bmpFracionar;
    QPushButton *bmpLimpar;
    QPushButton *bmpExcluir;   // hidden
    QPushButton *bmpDevolucao; // hidden
    QPushButton *bmpPerdas;    // hidden
    QTableWidget *dbgPrincipal;
    QPlainTextEdit *memPrincipal;
    QPushButton *bmpAtualizar;
    QPushButton *bmpFiltrar;

    // Accepting the team code: an inactive one is refused, else its name
    // and summary are shown.
    void equipeAceita();
    void quantidadeMudou();
    // Typing in a produced field: the quantity and what is cut follow, a
    // refusal goes to the second status panel.
    void prontaMudou(QLineEdit *campo);
    void GravarClick();
    void ExcluirClick();
    void DevolucaoClick();
    void PerdasClick();
    void FiltrarClick();
    void AtualizarClick();
    void carregarLotes();
    void carregarPlano(const ConsultaPlanejamento &c);
    // A plan row scrolled to: its team into the team fields, and its summary.
    void linhaMudou(int row);

private:
    // The team's latest distribution into the shared variables; false (and
    // the message) without team or plan row.
    // Without a team: the message, then the picker; only the loss form goes on
    // once a team was chosen there.
    bool prepararEquipe(const QString &semEquipe, bool segueAposEscolha);
    void escolherEquipe();
    // The team's summary into the memo and the shared variables. Throws DbError.
    void resumir(int equipe);
    // The refusal of the produced fields as they stand, and the field it names.
    PlanejamentoLote::Checagem reverso() const;
    bool prontas(int &grande, int &media, int &pequena) const;
    void recusar(const PlanejamentoLote::Checagem &c);

    TfrmDistribuicaoColeiraEquipe *m_hub;
    QSqlDatabase m_db;
    PlanejamentoLote m_plano;
    QList<DistribuicaoLivre> m_livres;
};

// The hub's hidden "Banco" tab (TabSheet2): collars of the bank sent to
// another district (a debit and a credit row of coleira_banco). Sending to a
// team was never finished.
class AbaBanco : public QObject {
    Q_OBJECT
public:
    explicit AbaBanco(TfrmDistribuicaoColeiraEquipe *hub, QSqlDatabase db);

    QTableWidget *dbgBanco; // hidden
    QTableWidget *stgTotais;
    QRadioButton *rbDistrito;
    QRadioButton *rbEquipe;
    QComboBox *cbbDistrito;
    QPushButton *bmpBancoLocalizar;
    QSpinBox *edtBancoFracinadaP;
    QSpinBox *edtBancoFracinadaM;
    QSpinBox *edtBancoFracinadaG;
    QDateEdit *dtpBancoLiberacao;
    QPushButton *bmpBancoGravar;
    QPushButton *bmpBancoCancelar;
    QPushButton *bmpBancoSair;
    QPushButton *bmpFracionarGrande;
    QPushButton *bmpBancoPerdaDevolucao;
    // The hidden right panel repeating team, district and quantity.
    QWidget *pnlBancoDireita;
    QLineEdit *edtBancoEquipe;
    QLineEdit *edtBancoDistrito;
    QLineEdit *edtBancoTotal;

    void GravarClick();
    void CancelarClick();
    void destinoMudou();
    // A total above the large collars of the bank row in view is refused in
    // the second status panel.
    void totalMudou();

private:
    TfrmDistribuicaoColeiraEquipe *m_hub;
    QSqlDatabase m_db;
};

// The transfer of bank collars to another district: the debit row of the
// own district and the credit row of the destination under consecutive new
// keys, in one transaction. Throws DbError.
void transferirBanco(const QSqlDatabase &db, int origem, int destino, const QtdLote &q, const QDate &liberacao, int usuario);

} // namespace murva::collars
