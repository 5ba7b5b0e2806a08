#pragma once
// The printed daily spraying bulletin: every loaded bulletin header, each
// followed by its sprayed properties, on A4 landscape.
#include "platform/report/Report.h"
#include "spraying/BorrifaCabecalho.h"

#include <QSqlDatabase>

namespace murva::spraying {

class TfrmBoletimBorrifacao {
public:
    TfrmBoletimBorrifacao(FonteBoletins fonte, QSqlDatabase db);
    report::Report &relatorio() { return m_rel; }
    report::Document run() { return m_rel.run(); }
    int preview(QWidget *parent) { return m_rel.preview(parent); }

    // The area text of a bulletin ("--------" without area).
    QString textoArea(const QVariant &area) const;
    QString textoAgente(const report::Row &cabecalho) const;

private:
    QString nomeAgente(const QVariant &codigo, const QVariant &distrito) const;

    FonteBoletins m_fonte;
    QSqlDatabase m_db;
    report::Report m_rel;
};

} // namespace murva::spraying

inline murva::spraying::TfrmBoletimBorrifacao *frmBoletimBorrifacao = nullptr;
