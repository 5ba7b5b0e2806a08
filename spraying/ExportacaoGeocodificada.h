#pragma once
#include "platform/files/DbfWriter.h"
#include "spraying/GeocodificacaoBorrifacao.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

namespace murva::spraying {

// The record of the geocoded spraying export, one per sprayed house: the
// 50 fields the outside GIS tools read.
QList<files::DbfField> layoutBorrifacaoGeocodificada();

// "RH" -> "RH - Raio Humano" (by the trimmed code); empty for an unknown code.
QString categoriaBorrifacao(const QString &codigo);
// 0 -> "0000 - CCZ", 1000 -> "1000 - D.S.Quinelo", ...; empty for another value.
QString distritoBorrifacao(const QVariant &nridedis);

// The empty template "BorrifacaoOriginal.dbf" in the folder: written from the
// layout when it is not there yet (first start). Throws FileError.
void garanteModeloBorrifacao(const QString &pastaBin);

struct ProgressoGeocodificada {
    qint64 feitos = 0;
    qint64 total = 0;
    const ResultadoGeocodificacao *ultimo = nullptr; // the address just geocoded, if any
    QString contagem() const;                         // "0 de 3."
};

// Writes every row of the older search's result into the working copy
// "Borrifacao.dbf" of the template in pastaBin, with the names behind the
// codes, the block's centroid and the house's geocoding, then copies it to
// the chosen file (".dbf" added only when missing). The chosen file takes
// the place of an earlier one only when complete. Throws FileError (a
// missing template, a failed write) or db::DbError.
qint64 exportarBorrifacaoGeocodificada(const QSqlDatabase &db, QSqlQuery &resultado, const QString &pastaBin,
                                       const QString &arquivo, const QString &aproximacao,
                                       const std::function<void(const ProgressoGeocodificada &)> &progresso = {});

} // namespace murva::spraying
