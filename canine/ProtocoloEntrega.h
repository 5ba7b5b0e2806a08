#pragma once
// "Protocolo": the oldest way for a district to pack bulletins of one
// delivery date and one material into a protocol for the laboratory (at most
// 308 samples), with its delivery file dbproto.dbf and its report.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace murva::db {
class PagedModel;
}
namespace murva::report {
class Report;
}

namespace murva::canine {

inline constexpr int kMaximoAmostrasProtocoloEntrega = 308;
// dbproto.dbf has a column for each of 14 samples of a bulletin.
inline constexpr int kAmostrasDbproto = 14;

struct CandidatoProtocolo {
    int numboletim = 0;
    int quantidade = 0;
};

// The running package: bulletins chosen and their sample total.
class PacoteProtocolo {
public:
    // Adds a candidate unless the total would pass the limit; false then,
    // and nothing changes.
    bool incluir(const CandidatoProtocolo &c);
    void limpar() { m_boletins.clear(), m_total = 0; }
    const QList<CandidatoProtocolo> &boletins() const { return m_boletins; }
    int total() const { return m_total; }

private:
    QList<CandidatoProtocolo> m_boletins;
    int m_total = 0;
};

class ProtocoloEntrega {
public:
    // Every statement keeps to the one survey.
    ProtocoloEntrega(const QSqlDatabase &db, int numinca, int distrito);

    // Bulletins without protocol due on the day, of the material (0 filter
    // paper, 1 serum), with their sample counts, by bulletin number.
    QList<CandidatoProtocolo> candidatos(const QDate &entrega, int tipomat) const;
    // The grid of bulletins in situation 0 without protocol: statement and values.
    QString selectNaoProtocolados() const;
    QVariantMap valoresNaoProtocolados() const;
    // The protocol row (next number over every protocol, retried when another
    // user took it) and its bulletins, in one transaction. Throws db::DbError.
    int gerar(const QList<int> &boletins, int cdauxsan) const;
    // Re-creates dbproto.dbf in the folder with one row per bulletin of the
    // protocol and its sample codes. A bulletin of more samples than the file
    // holds stops it with a message naming the bulletin (files::FileError).
    // Returns the rows written.
    qint64 exportarDbproto(int numproto, const QString &pasta) const;
    // The "Protocolo de Entrega DEDER" report over a written dbproto.dbf.
    std::unique_ptr<report::Report> relatorioEntrega(int numproto, const QString &arquivo) const;

private:
    QSqlDatabase m_db;
    int m_numinca;
    int m_distrito;
};

class Tfrmprotocolo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprotocolo(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QTableView *grdBoletins;
    QLineEdit *txtdata;
    QRadioButton *rbPapelFiltro, *rbSoro;
    QListWidget *lstBoletim, *lstQuantidade, *lstProtocolar;
    QLineEdit *edtTotal;
    QLineEdit *Edit2;
    QPushButton *btnVerificar, *btnIncluir, *btnGerar, *btnImprimir, *btnAdmProto, *btnOK;
    QLabel *lblPapelFiltro, *lblSoro;

    void Verificar();
    void Incluir();
    void Gerar();
    void Imprimir();
    void AdmProto();
    void Exportar();
    void MaterialMudou();

    db::PagedModel *modelo() const { return m_modelo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProtocoloEntrega regras() const;
    void recarregarGrade();
    void esvaziar();
    void pintarListas();
    QSqlDatabase m_db;
    db::PagedModel *m_modelo;
    QList<CandidatoProtocolo> m_candidatos;
    PacoteProtocolo m_pacote;
};

inline Tfrmprotocolo *frmprotocolo = nullptr;

} // namespace murva::canine
