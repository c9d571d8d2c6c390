#!/usr/bin/env python3
"""Reads an Excel 97-2003 workbook with xlrd and prints what a test checks, as JSON:
sheets with their cells (type, value, number format, bold), column widths, and the
page setup records of each sheet (taken from the Workbook stream by xlrd's own
compound-document reader)."""
import json
import struct
import sys

import xlrd
from xlrd import compdoc


def pagina(flujo, inicio):
    datos = {}
    pos = inicio
    while pos + 4 <= len(flujo):
        tipo, largo = struct.unpack_from('<HH', flujo, pos)
        cuerpo = flujo[pos + 4:pos + 4 + largo]
        pos += 4 + largo
        if tipo == 0x000A:
            break
        if tipo == 0x002B:
            datos['imprimeCuadricula'] = struct.unpack('<H', cuerpo)[0]
        elif tipo == 0x0083:
            datos['centradoHorizontal'] = struct.unpack('<H', cuerpo)[0]
        elif tipo in (0x0026, 0x0027, 0x0028, 0x0029):
            nombre = {0x26: 'izquierdo', 0x27: 'derecho', 0x28: 'superior', 0x29: 'inferior'}[tipo]
            datos['margen_' + nombre] = struct.unpack('<d', cuerpo)[0]
        elif tipo == 0x00A1:
            papel, zoom, _, _, _, grbit = struct.unpack_from('<6H', cuerpo, 0)
            enc, pie = struct.unpack_from('<dd', cuerpo, 16)
            datos.update(papel=papel, zoom=zoom, horizontal=not (grbit & 2),
                         margen_encabezado=enc, margen_pie=pie)
    return datos


def main(archivo):
    libro = xlrd.open_workbook(archivo, formatting_info=True)
    with open(archivo, 'rb') as f:
        doc = compdoc.CompDoc(f.read())
    # The stream as xlrd itself located it: sheet positions count in it.
    flujo, _, _ = doc.locate_named_stream('Workbook')
    flujo = bytes(flujo)
    salida = {'hojas': []}
    for indice, hoja in enumerate(libro.sheets()):
        celdas = []
        for r in range(hoja.nrows):
            for c in range(hoja.ncols):
                celda = hoja.cell(r, c)
                if celda.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = libro.xf_list[celda.xf_index]
                formato = libro.format_map[xf.format_key].format_str
                negrita = libro.font_list[xf.font_index].bold
                tipo = {xlrd.XL_CELL_TEXT: 'texto', xlrd.XL_CELL_NUMBER: 'numero',
                        xlrd.XL_CELL_BLANK: 'blanco'}.get(celda.ctype, str(celda.ctype))
                celdas.append([r, c, tipo, celda.value, formato, bool(negrita)])
        anchos = {str(c): info.width for c, info in sorted(hoja.colinfo_map.items())}
        salida['hojas'].append({'nombre': hoja.name, 'celdas': celdas, 'anchos': anchos,
                                'pagina': pagina(flujo, libro._sh_abs_posn[indice])})
    json.dump(salida, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main(sys.argv[1])
