#pragma once
// The laboratory certificate that the canine search prints for its samples:
// a page per confirmed sample with where and from whom it was collected, the
// two serological exams with kit batch, validity and result, who confirmed
// and released them, and the laboratory's technical responsible.
#include "canine/PesquisaHandover.h"
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::laboratory {

class TfrmLaudoLaboratorio {
public:
    TfrmLaudoLaboratorio(QSqlDatabase db, QList<canine::AmostraLaudo> amostras);
    report::Report &QuickRep1() { return *m_report; }

    // The pages' rows: the samples with every line of their page composed.
    static report::Rows linhas(const QSqlDatabase &db, const QList<canine::AmostraLaudo> &amostras);
    // "MACHO" for "M", "FÊMEA" for "F" (any case), otherwise empty.
    static QString sexo(const QVariant &caoSexo);
    // "AM" "AM - Amostral" ... "CA" "CA - Castração"; another code empty.
    static QString categoria(const QVariant &catboletim);

private:
    std::unique_ptr<report::Report> m_report;
    bool m_semFiguras = false; // once produced, the fixed pictures are off
};

inline TfrmLaudoLaboratorio *frmLaudoLaboratorio = nullptr;

} // namespace murva::laboratory
