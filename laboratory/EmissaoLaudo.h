#pragma once
// Certificate issue ("043 - Emissão de Laudos"): the samples of one district
// and one criterion (bulletin, protocol or collection period) whose result the
// laboratory confirmed, the stamp of their issue date, the check of
// certificates never issued, and the three certificates (positive, negative,
// monitor/indeterminate), a page per sample.
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace murva::laboratory {

enum class CriterioLaudo { Boletim, Protocolo, Periodo };
enum class ResultadoLaudo { Positivo, Negativo, MonitorarIndeterminado };

struct SelecaoLaudo {
    int distrito = -1000; // the combo's index times 1000; -1000 matches nothing
    CriterioLaudo criterio = CriterioLaudo::Boletim;
    int boletim = 0;
    int protocolo = 0;
    QDate inicio, fim;
    ResultadoLaudo resultado = ResultadoLaudo::Positivo;
    int numinca = 0; // the current canine survey
};

// One sample never recorded as issued, as the check's grid shows it.
struct LaudoPendente {
    QVariant numboletim, codamostra, numproto, dtentrega;
};

class EmissaoLaudo {
public:
    explicit EmissaoLaudo(QSqlDatabase db) : m_db(std::move(db)) {}

    // Stamps `emirelat` with the day on every confirmed sample of the
    // selection's result and criterion, in one statement; the rows stamped.
    int carimbar(const SelecaoLaudo &s, const QDate &hoje) const;
    // The certificates' rows, in the order the server returns them.
    report::Rows linhas(const SelecaoLaudo &s) const;
    // The same rows as the certificates print them: each with its district's
    // name ("distritonome") and its exams as typed, first and second
    // ("exame1_metodo", "exame1_lote", "exame1_validade", "exame1_resultado",
    // and the same for 2; empty without the exam).
    report::Rows paginas(const SelecaoLaudo &s) const;
    // Confirmed samples of the login district and survey with the result
    // code that were never recorded as issued.
    QList<LaudoPendente> naoImpressos(int distrito, int numinca, const QString &resultado) const;

    // "Positivo" PO, "Negativo" NE, the other MO and IN.
    static QStringList codigos(ResultadoLaudo r);
    // The positive certificate's district name: 0 "CCZ" ... 9000 "Campo Duriel".
    static QString nomeDistrito(const QVariant &numdistrito);
    // 0 "Papel Filtro", 1 "Soro", another value as the number.
    static QString material(const QVariant &tipomat);
    // "tipo: nome  Nºnúmero" with " Complemento: ..." when there is one.
    static QString endereco(const report::Row &row);

private:
    QSqlDatabase m_db;
};

// "DIAGNÓSTICO SOROLÓGICO DE LEISHMANIOSE CANINA", the positive certificate.
class Tfrmrelat0009 {
public:
    Tfrmrelat0009(QSqlDatabase db, const SelecaoLaudo &s);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

// "LAUDO NEGATIVO".
class TfrmRelat0010 {
public:
    TfrmRelat0010(QSqlDatabase db, const SelecaoLaudo &s);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

// "LAUDO MONITORAR - DUV".
class TfrmRelat0011 {
public:
    TfrmRelat0011(QSqlDatabase db, const SelecaoLaudo &s);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

// One exam of a sample as a certificate prints it.
struct ExameLaudo {
    QString metodo;    // the method's name, "TR DPP", "ELISA"
    QString resultado; // the result code, "RE"
    QString descricao; // the result's description
    QString lote;      // the kit batch's number
    QVariant validade; // the batch's expiry
    // "RE - REAGENTE"; the code alone without a description.
    QString resultadoTexto() const;
};

// The exams typed for a sample of a survey, first and second in the order of
// Id_exame, with their method, result and kit batch.
QList<ExameLaudo> examesDaAmostra(const QSqlDatabase &db, const QVariant &numinca, const QString &codamostra);

// Fixed content of an installation that the certificates print: pictures
// and texts kept as files of the data folder ("Laudo" sub-folder). A missing
// file prints nothing.
QImage imagemLaudo(const QString &arquivo);
QString textoLaudo(const QString &arquivo);

} // namespace murva::laboratory
