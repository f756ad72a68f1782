#!/usr/bin/env python3
"""Writes the four register pages of forms/SpiL589.ui (tab_2 to tab_5): one
group box per map address with one widget per data field, bound by its
accessible name, and the groups' and pages' Read/Write buttons. The rest of
the form is left as it is. Run from the source root:
python3 scripts/spil589_register_pages.py"""
import re
from xml.sax.saxutils import escape

MAP = 'SPI_MAPL589'
FORM = 'forms/SpiL589.ui'


class Widget:
    def __init__(self, cls, name, **props):
        self.cls, self.name, self.props, self.layout = cls, name, props, None


class Layout:
    def __init__(self, cls, name, items, **props):
        self.cls, self.name, self.items, self.props = cls, name, items, props


class Spacer:
    def __init__(self, name, vertical, w, h, expanding):
        self.name, self.vertical, self.w, self.h, self.expanding = name, vertical, w, h, expanding


def prop(name, value):
    if isinstance(value, bool):
        return f'<property name="{name}"><bool>{"true" if value else "false"}</bool></property>'
    if isinstance(value, int):
        return f'<property name="{name}"><number>{value}</number></property>'
    if name == 'minimumSize':
        return f'<property name="{name}"><size><width>{value[0]}</width><height>{value[1]}</height></size></property>'
    if name == 'sizePolicy':
        return (f'<property name="{name}"><sizepolicy hsizetype="{value[0]}" vsizetype="{value[1]}">'
                f'<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy></property>')
    if name in ('orientation', 'frameShape', 'frameShadow', 'fieldGrowthPolicy'):
        return f'<property name="{name}"><enum>{value}</enum></property>'
    if name == 'binding':
        # What the control binds where its accessible name names it for
        # assistive tools; a property of the toolkit's, not of the class.
        return f'<property name="{name}" stdset="0"><string>{escape(value)}</string></property>'
    return f'<property name="{name}"><string>{escape(value)}</string></property>'


def emit(node, out, pad):
    if isinstance(node, Spacer):
        orient = 'Qt::Vertical' if node.vertical else 'Qt::Horizontal'
        kind = 'Expanding' if node.expanding else 'Minimum'
        out.append(f'{pad}<spacer name="{node.name}"><property name="orientation"><enum>{orient}</enum></property>'
                   f'<property name="sizeType"><enum>QSizePolicy::{kind}</enum></property>'
                   f'<property name="sizeHint" stdset="0"><size><width>{node.w}</width><height>{node.h}</height></size></property></spacer>')
    elif isinstance(node, Layout):
        out.append(f'{pad}<layout class="{node.cls}" name="{node.name}">')
        for k, v in node.props.items():
            out.append(f'{pad} ' + prop(k, v))
        for item in node.items:
            if node.cls == 'QGridLayout':
                row, col, child, span = (item + (1,))[:4]
                extra = f' colspan="{span}"' if span > 1 else ''
                out.append(f'{pad} <item row="{row}" column="{col}"{extra}>')
            elif node.cls == 'QFormLayout':
                row, role, child = item
                out.append(f'{pad} <item row="{row}" column="{0 if role == "label" else 1}">')
            else:
                child = item
                out.append(f'{pad} <item>')
            emit(child, out, pad + '  ')
            out.append(f'{pad} </item>')
        out.append(f'{pad}</layout>')
    else:
        out.append(f'{pad}<widget class="{node.cls}" name="{node.name}">')
        for k, v in node.props.items():
            out.append(f'{pad} ' + prop(k, v))
        if node.layout:
            emit(node.layout, out, pad + ' ')
        out.append(f'{pad}</widget>')


# --- widgets ---------------------------------------------------------------------

EXPANDING = ('Expanding', 'Fixed')


def cb(name, field=None):
    field = field or name[2:].lstrip('_')
    return Widget('CustomControls::CheckBox', name, text=field, accessibleName=f'{MAP}[{field}]')


def le(name, field=None, spoken=None):
    """A field's line edit, bound by its accessible name, or named as spoken
    for a screen reader and bound apart."""
    field = field or name[2:]
    if spoken:
        return Widget('CustomControls::LineEdit', name, accessibleName=spoken, binding=f'{MAP}[{field}]')
    return Widget('CustomControls::LineEdit', name, accessibleName=f'{MAP}[{field}]')


def cm(name, expanding=True, **props):
    extra = {'sizePolicy': EXPANDING} if expanding else {}
    extra.update(props)
    return Widget('CustomControls::ComboBox', name, **extra, accessibleName=f'{MAP}[{name[2:]}]')


def sb(name, maximum):
    return Widget('CustomControls::SpinBox', name, sizePolicy=EXPANDING, maximum=maximum,
                  accessibleName=f'{MAP}[{name[2:]}]')


def plain(name):
    return Widget('QLineEdit', name)


def label(name, text):
    return Widget('QLabel', name, text=text)


def button(name, text, binding, **props):
    return Widget('CustomControls::PushButton', name, **props, text=text, accessibleName=binding)


def read(address, name=None):
    return button(name or f'pbRead_{address}', 'Read', f'Read({address})')


def write(address):
    return button(f'pbWrite_{address}', 'Write', f'Write({address})')


def readAll(name, addresses, **props):
    return button(name, 'Read all', 'Read(' + ';'.join(map(str, addresses)) + ')', **props)


def writeAll(name, addresses, **props):
    return button(name, 'Write all', 'Write(' + ';'.join(map(str, addresses)) + ')', **props)


class Group:
    """Names the unnamed layouts and spacers of one group box."""

    def __init__(self, name, address, **props):
        self.widget = Widget('QGroupBox', name, **props, title=f'REG 0x{address:02X}')
        self.tag = name[2:]
        self.count = 0

    def next(self, kind):
        self.count += 1
        return f'{kind}{self.tag}_{self.count}'

    def vbox(self, *items, name=None):
        return Layout('QVBoxLayout', name or self.next('verticalLayout'), list(items))

    def hbox(self, *items, name=None):
        return Layout('QHBoxLayout', name or self.next('horizontalLayout'), list(items))

    def grid(self, cells, name=None):
        return Layout('QGridLayout', name or self.next('gridLayout'), cells)

    def form(self, rows, name=None, grow=False):
        items = []
        for i, (lab, field) in enumerate(rows):
            items += [(i, 'label', lab), (i, 'field', field)]
        props = {'fieldGrowthPolicy': 'QFormLayout::AllNonFixedFieldsGrow'} if grow else {}
        return Layout('QFormLayout', name or self.next('formLayout'), items, **props)

    def spacer(self, height, width=20):
        return Spacer(self.next('verticalSpacer'), True, width, height, False)

    def column(self, form, height=13, name=None):
        """A field column: a small spacer above the fields."""
        return self.vbox(self.spacer(height), form, name=name)

    def set(self, layout):
        self.widget.layout = layout
        return self.widget


def hspacer(name):
    return Spacer(name, False, 40, 20, True)


def vspacer(name, height):
    return Spacer(name, True, 20, height, True)


# --- Control registers #1 ------------------------------------------------------------

def current_group(n):
    address = 1 if n == 1 else 5
    labels = ('label', 'label_2', 'label_3', 'label_97', 'label_87') if n == 1 else \
             ('label_22', 'label_23', 'label_24', 'label_98', 'label_88')
    g = Group(f'gbREG0{address}', address, minimumSize=(500, 0))
    b = f'BUCK{n}'
    rows = [(label(labels[0], f'{b}_IAVG [7:0]'), le(f'le{b}_IAVG')),
            (label(labels[1], f'{b}_IRNG [1:0]'), le(f'le{b}_IRNG')),
            (label(labels[2], f'{b}_TOFF [6:0]'), le(f'le{b}_TOFF')),
            (label(labels[3], f'{b}_DCM_CORR [2:0]'), le(f'le{b}_DCM_CORR')),
            (label(labels[4], 'Average current'), plain(f'le{b}_IAVG_I'))]
    return g.set(g.hbox(g.column(g.form(rows, grow=n == 1)),
                        g.vbox(cb(f'cb_{b}_ZCD_DIS')),
                        g.vbox(read(address), write(address))))


def frequency_group(n):
    address = 2 if n == 1 else 6
    first = 4 if n == 1 else 13
    g = Group(f'gbREG0{address}', address)
    b = f'BUCK{n}'
    fields = ('FREQ[5:0]', 'FREQ_RSP[1:0]', 'FREQ_RATE[1:0]', 'SHORTLED_MASK[1:0]', 'RCVR[1:0]')
    rows = [(label(f'label_{first + i}', f'{b}_{f}'), cm(f'cm{b}_{f.split("[")[0]}')) for i, f in enumerate(fields)]
    boxes = [cb(f'cb{b}_FREQ_ABOVE'), cb(f'cb{b}_FREQ_FAST_RCVR'), cb(f'cb{b}_FREQ_PAUSE'),
             cb(f'cb{b}_IREG_PAUSE'), cb(f'cbVLED{n}_RNG'), cb(f'cb{b}_TSD_RCVR')]
    return g.set(g.vbox(g.hbox(g.column(g.form(rows)), g.vbox(*boxes)),
                        g.hbox(read(address), write(address))))


def mask_group(n):
    address = 4 if n == 1 else 8
    g = Group('gbREG02_2' if n == 1 else 'gbREG06_2', address)
    b = f'BUCK{n}'
    return g.set(g.vbox(g.spacer(10),
                        g.hbox(cb(f'cb{b}_REGFAIL_FMASK'), cb(f'cb{b}_OPENLED_FMASK'), cb(f'cb{b}_SHORTLED_FMASK')),
                        g.hbox(read(address), write(address))))


def dimming_group(n):
    address = 3 if n == 1 else 7
    first = 9 if n == 1 else 18
    g = Group(f'gbREG0{address}', address)
    b = f'BUCK{n}'
    rows = [(label(f'label_{first}', f'LEDCTRL{n}_MD[1:0]'), cm(f'cmLEDCTRL{n}_MD')),
            (label(f'label_{first + 1}', f'{b}_DIM_DUTY [7:0]'), le(f'le{b}_DIM_DUTY')),
            (label(f'label_{first + 2}', f'{b}_DIM_FADEIN [2:0]'), cm(f'cm{b}_DIM_FADEIN')),
            (label(f'label_{first + 3}', f'{b}_DIM_FADEOUT [2:0]'), cm(f'cm{b}_DIM_FADEOUT'))]
    return g.set(g.hbox(g.column(g.form(rows)), cb(f'cb{b}_DIM_SHIFT'), g.vbox(read(address), write(address))))


def enable_group():
    g = Group('gbREG0D', 13)
    return g.set(g.hbox(g.vbox(g.spacer(5), g.hbox(cb('cbBUCK1_EN'), cb('cbBUCK2_EN'), label('label_25', 'BUCK_DIM_FREQ [1:0]'),
                                                   cm('cmBUCK_DIM_FREQ', expanding=False, minimumSize=(215, 0)))),
                        g.vbox(g.spacer(5), g.hbox(read(13), write(13)))))


def limit_group(n):
    address = 14 if n == 1 else 15
    first = 26 if n == 1 else 29
    g = Group(f'gbREG0{address:X}', address)
    s = f'BST{n}'
    rows = [(label(f'label_{first}', f'{s}_VLIM_THR [7:0]'), g.hbox(sb(f'sb{s}_VLIM_THR', 255), plain(f'le{s}_VLIM_THR_V'))),
            (label(f'label_{first + 1}', f'{s}_COMP_DIV [2:0]'), cm(f'cm{s}_COMP_DIV', expanding=False)),
            (label(f'label_{first + 2}', f'{s}_SLP_CTRL [2:0]'), cm(f'cm{s}_SLP_CTRL'))]
    return g.set(g.hbox(g.column(g.form(rows, grow=n == 1)), g.vbox(read(address), write(address))))


def source_group():
    g = Group('gbREG11', 17)
    fields = ('BST_SRC [1:0]', 'BST_SRC_FREQ [4:0]', 'BST_MIN_TOFF [2:0]', 'BST_MIN_TON [1:0]', 'BST_OTA_GAIN [1:0]')
    rows = [(label(f'label_{32 + i}', f), cm('cm' + f.split(' ')[0])) for i, f in enumerate(fields)]
    right = g.vbox(g.hbox(label('label_37', 'VDRV_UV_THR [2:0]'), cm('cmVDRV_UV_THR')),
                   cb('cbBST_SRC_INV'), cb('cbVDRV_UV_RCVR'), cb('cbBST_SRC_DIV'), cb('cbBST_ILIM_FMASK'),
                   g.hbox(read(17), write(17)))
    return g.set(g.hbox(g.column(g.form(rows, grow=True)), right))


def booster_group():
    g = Group('gbREG12', 18)
    rows = [(label('label_38', 'BST_VSETPOINT [6:0]'), g.hbox(sb('sbBST_VSETPOINT', 127), plain('leBST_VSETPOINT_V'))),
            (label('label_39', 'BST_OV_SD [2:0]'), cm('cmBST_OV_SD')),
            (label('label_40', 'BST_OV_REACT [1:0]'), le('leBST_OV_REACT')),
            (label('label_41', 'BST_SOFTSTART [2:0]'), cm('cmBST_SOFTSTART')),
            (label('label_42', 'BST_SKCL_THR [1:0]'), le('leBST_SKCL_THR'))]
    right = g.vbox(cb('cbBST1_EN'), cb('cbBST2_EN'), cb('cbBST_SOFTSTART_UV'), read(18), write(18))
    return g.set(g.hbox(g.column(g.form(rows)), right))


CONTROL1 = [1, 2, 3, 5, 6, 7, 13, 14, 15, 17, 18]


def control1_page():
    line = Widget('QFrame', 'line_10', frameShape='QFrame::HLine', frameShadow='QFrame::Sunken')
    buttons = Layout('QGridLayout', 'gridLayout_7', [
        (0, 0, hspacer('horizontalSpacer_7a')),
        (0, 1, readAll('pbReadAllConfig1', CONTROL1, sizePolicy=EXPANDING)),
        (0, 2, writeAll('pbWriteAllConfig1', CONTROL1, sizePolicy=EXPANDING)),
        (0, 3, hspacer('horizontalSpacer_7b')),
        (1, 0, line, 4),
        (2, 1, button('pbRead4EEPROM', 'Load from External EEPROM', 'ReadEE')),
        (2, 2, button('pbWrite2EEPROM', 'Save to External EEPROM', 'WriteEE')),
    ])
    row = lambda name, *items: Layout('QHBoxLayout', name, list(items))
    return Layout('QVBoxLayout', 'verticalLayout_77', [
        row('horizontalLayout_63', current_group(1), current_group(2)),
        row('horizontalLayout_5', frequency_group(1), frequency_group(2)),
        row('horizontalLayout_150', mask_group(1), mask_group(2)),
        row('horizontalLayout_8', dimming_group(1), dimming_group(2)),
        enable_group(),
        row('horizontalLayout_14', limit_group(1), limit_group(2)),
        row('horizontalLayout_18', source_group(), booster_group()),
        buttons,
        vspacer('verticalSpacer_77', 40),
    ])


# --- Control registers #2 ------------------------------------------------------------

CONTROL2 = [26, 27, 28, 29, 31]


def two_line_group(name, address, rows):
    g = Group(name, address)
    return g.set(g.hbox(g.column(g.form(rows)), g.vbox(read(address), write(address))))


def control2_page():
    thermal = two_line_group('gbREG1A', 26, [(label('label_43', 'THERMAL_WARNING_THR [8:0]'), le('leTHERMAL_WARNING_THR')),
                                             (label('label_44', 'OSC_CAL [4:0]'), le('leOSC_CAL'))])
    control = two_line_group('gbREG1C', 28, [(label('label_46', 'EEPROM_CTRL [3:0]'), le('leEEPROM_CTRL')),
                                             (label('label_47', 'EEPROM_ADDRESS [4:0]'), le('leEEPROM_ADDRESS'))])
    g = Group('gbREG3E', 62)
    data_read = g.set(g.hbox(label('label_118', 'EEPROM_DATA_READ [19:0]'), le('leEEPROM_DATA_READ_2', 'EEPROM_DATA_READ'),
                             read(62, 'pbRead_64')))
    g = Group('gbREG1B', 27)
    data_write = g.set(g.hbox(g.hbox(label('label_45', 'EEPROM_DATA_WRITE [19:0]'), le('leEEPROM_DATA_WRITE')),
                              g.vbox(read(27), write(27))))
    g = Group('gbREG1D', 29)
    safe = g.set(g.hbox(g.vbox(g.spacer(5),
                               g.hbox(label('label_48', 'FSO_WDG_ENA [1:0]'), cm('cmFSO_WDG_ENA'),
                                      label('label_49', 'FSO_WDG_CFG [1:0]'), cm('cmFSO_WDG_CFG')),
                               g.hbox(*[cb('cb' + f) for f in ('SWRESET', 'FSO_ENTER', 'FSO_EXIT', 'BUCK1_FAIL_OUT',
                                                               'BUCK2_FAIL_OUT', 'BST_FAIL_OUT')])),
                        g.vbox(read(29), write(29))))
    g = Group('gbREG1F', 31)
    disable = g.set(g.hbox(g.vbox(cb('cbBUCK1_BD_DIS'), cb('cbBUCK1_BD_DIS_2', 'BUCK2_BD_DIS')),
                           g.vbox(read(31), write(31))))
    row = lambda name, *items: Layout('QHBoxLayout', name, list(items))
    return Layout('QVBoxLayout', 'verticalLayout_39', [
        row('horizontalLayout_82', thermal, hspacer('horizontalSpacer_82')),
        row('horizontalLayout_25', control, data_read, data_write),
        row('horizontalLayout_83', safe, disable),
        row('horizontalLayout_148', hspacer('horizontalSpacer_148a'),
            readAll('pbReadAllConfig2', CONTROL2, minimumSize=(200, 0)),
            writeAll('pbWriteAllConfig2', CONTROL2, minimumSize=(200, 0)), hspacer('horizontalSpacer_148b')),
        vspacer('verticalSpacer_39', 644),
    ])


# --- Status registers #1 -------------------------------------------------------------

def readout_row(g, row, label_name, field, bits, suffix='_V'):
    return [(row, 0, label(label_name, f'{field} [{bits}]')), (row, 1, le(f'le{field}')), (row, 2, plain(f'le{field}{suffix}'))]


def status1_page():
    g = Group('gbREG20', 32)
    cells = []
    for r, (left, right) in enumerate([(cb('cbHWR_2', 'HWR'), cb('cbCMD_REJECT')), (cb('cbFSO_2', 'FSO'), cb('cbSPIERR_2', 'SPIERR')),
                                       (cb('cbTW_2', 'TW'), cb('cbEEPROMERR')), (cb('cbTSD'), cb('cbTRIMERR'))]):
        cells += [(r, 0, left), (r, 1, right)]
    flags = g.set(g.hbox(g.vbox(g.spacer(13), g.grid(cells, 'gridLayout_9'),
                                g.hbox(label('label_50', 'FRAME_CNT [3:0]'), le('leFRAME_CNT'), name='horizontalLayout_84'),
                                name='verticalLayout_40'),
                         read(32), name='horizontalLayout_32'))

    def channel(n):
        b = f'BUCK{n}'
        one = n == 1
        base = 33 if one else 40
        names = {33: ('horizontalLayout_27', 'verticalLayout_44', 'gridLayout_8', 'formLayout_15', 'label_51', 'label_52'),
                 40: ('horizontalLayout_26', 'verticalLayout_47', 'gridLayout_4', 'formLayout_16', 'label_64', 'label_65')}[base]
        g = Group(f'gbREG{base:02X}', base)
        grid = [['RUNNING', 'OVLD', 'CBT_OV'], ['DIM_FADE', 'SHORTLED', 'TSD'], ['ZCDMODE', 'OPENLED', 'CBT_UVS'], ['MIN_TON', 'CBT_UV']]
        cells = []
        for r, row in enumerate(grid):
            for c, f in enumerate(row):
                name = f'cb{b}_{f}' + ('_2' if f == 'OPENLED' else '')
                cells.append((r, c, cb(name, f'{b}_{f}')))
        form = g.form([(label(names[4], f'{b}_REGSTATUS [1:0]'), cm(f'cm{b}_REGSTATUS')),
                       (label(names[5], f'LEDCTRL{n}_MON [1:0]'), le(f'leLEDCTRL{n}_MON'))], names[3])
        status = g.set(g.hbox(g.vbox(g.spacer(13), g.grid(cells, names[2]), form, name=names[1]), read(base), name=names[0]))

        g = Group(f'gbREG{base + 1:02X}', base + 1)
        names = ('horizontalLayout_29', 'verticalLayout_46', 'formLayout_18', 'verticalLayout_50', 'label_53', 'label_54') if one else \
                ('horizontalLayout_30', 'verticalLayout_45', 'formLayout_17', 'verticalLayout_67', 'label_66', 'label_67')
        form = g.form([(label(names[4], f'{b}_IRIP [8:0]'), le(f'le{b}_IRIP')),
                       (label(names[5], f'{b}_TOFF_MON [6:0]'), le(f'le{b}_TOFF_MON'))], names[2])
        ripple = g.set(g.hbox(g.vbox(g.spacer(13), form, name=names[1]),
                              g.vbox(cb(f'cb{b}_IRIP_UPD'), cb(f'cb{b}_TOFF_UPD'), name=names[3]),
                              read(base + 1), name=names[0]))

        volts = []
        for k, (a, layout, grid_name, first, top, bottom) in enumerate(
                [(base + 2, 'verticalLayout_41' if one else 'verticalLayout_43', 'gridLayout_10' if one else 'gridLayout_11',
                  55 if one else 68, f'VLED{n}', f'VIN{n}'),
                 (base + 3, 'verticalLayout_42' if one else 'verticalLayout_48', 'gridLayout_18' if one else 'gridLayout_19',
                  57 if one else 70, f'VLED{n}OFF', f'VLED{n}ON')]):
            g = Group(f'gbREG{a:02X}', a)
            cells = readout_row(g, 0, f'label_{first}', top, '8:0') + readout_row(g, 1, f'label_{first + 1}', bottom, '8:0')
            volts.append(g.set(g.vbox(g.spacer(13), g.grid(cells, grid_name), read(a), name=layout)))

        g = Group(f'gbREG{base + 4:02X}', base + 4)
        names = ('horizontalLayout_42', 'verticalLayout_64', 'formLayout_21', 'label_59', 'label_60') if one else \
                ('horizontalLayout_43', 'verticalLayout_49', 'formLayout_22', 'label_72', 'label_73')
        form = g.form([(label(names[3], f'{b}_TON_DUR [9:0]'), le(f'le{b}_TON_DUR')),
                       (label(names[4], f'{b}_TOFF_DUR[9:0]'), le(f'le{b}_TOFF_DUR'))], names[2])
        timing = g.set(g.hbox(g.vbox(g.spacer(13), form, name=names[1]), cb(f'cb{b}_T_UPD'), read(base + 4), name=names[0]))

        g = Group(f'gbREG{base + 5:02X}', base + 5)
        names = ('verticalLayout_65', 'horizontalLayout_45', 'label_61') if one else ('verticalLayout_66', 'horizontalLayout_46', 'label_74')
        coil = g.set(g.vbox(g.spacer(13), g.hbox(label(names[2], f'{b}_ICOIL[7:0]'), le(f'le{b}_ICOIL'), cb(f'cb{b}_ICOIL_UPD'),
                                                 read(base + 5), name=names[1]), name=names[0]))

        g = Group(f'gbREG{base + 6:02X}', base + 6)
        names = ('horizontalLayout_48', 'verticalLayout_58', 'formLayout_26', 'label_62', 'label_63') if one else \
                ('horizontalLayout_49', 'verticalLayout_60', 'formLayout_25', 'label_75', 'label_76')
        form = g.form([(label(names[3], f'{b}_IRIP_DAC [8:0]'), le(f'le{b}_IRIP_DAC')),
                       (label(names[4], f'{b}_IAVG_DAC [8:0]'), le(f'le{b}_IAVG_DAC'))], names[2])
        dac = g.set(g.hbox(g.vbox(g.spacer(13), form, name=names[1]), read(base + 6), name=names[0]))
        return status, ripple, volts, timing, coil, dac

    c1, c2 = channel(1), channel(2)
    row = lambda name, *items: Layout('QHBoxLayout', name, list(items))
    return Layout('QVBoxLayout', 'verticalLayout_51', [
        row('horizontalLayout_52', flags, hspacer('horizontalSpacer_52')),
        row('horizontalLayout_28', c1[0], c2[0]),
        row('horizontalLayout_31', c1[1], c2[1]),
        row('horizontalLayout_33', *c1[2], *c2[2]),
        row('horizontalLayout_44', c1[3], c2[3]),
        row('horizontalLayout_47', c1[4], c2[4]),
        row('horizontalLayout_50', c1[5], c2[5]),
        row('horizontalLayout_149', hspacer('horizontalSpacer_149a'),
            readAll('pbReadAllStatus1', list(range(32, 47)), minimumSize=(300, 0)), hspacer('horizontalSpacer_149b')),
        vspacer('verticalSpacer_51', 64),
    ])


# --- Status registers #2 -------------------------------------------------------------

def status2_page():
    g = Group('gbREG36', 54)
    cells = [(0, 0, cb('cbBST1_RUNNING')), (0, 2, cb('cbBST2_RUNNING')),
             (1, 0, label('label_77', 'BST1_REGSTATUS [1:0]')), (1, 1, le('leBST1_REGSTATUS', spoken='BST1_REGSTATUS, boost phase 1')),
             (1, 2, label('label_78', 'BST2_REGSTATUS [1:0]')), (1, 3, le('leBST2_REGSTATUS', spoken='BST2_REGSTATUS, boost phase 2')),
             (2, 0, cb('cbVDRV_UV')), (2, 2, cb('cbBST_SYNCFAIL')),
             (3, 0, cb('cbBST_OSCFAIL')), (3, 2, cb('cbBST_OV')),
             (4, 0, cb('cbBST_FBFAIL')), (4, 2, cb('cbBST_SKCL'))]
    states = g.set(g.vbox(g.spacer(13), g.grid(cells, 'gridLayout_17'), read(54), name='verticalLayout_74'))
    g = Group('gbREG37', 55)
    boost = g.set(g.vbox(g.spacer(16), g.hbox(label('label_79', 'VBST [8:0]'), le('leVBST'), plain('leVBST_V'), read(55),
                                              name='horizontalLayout_58'), name='verticalLayout_73'))
    g = Group('gbREG3B', 59)
    supply = g.set(g.hbox(g.vbox(g.spacer(13), g.grid(readout_row(g, 0, 'label_80', 'VINT', '8:0') +
                                                      readout_row(g, 1, 'label_81', 'VCC', '8:0'), 'gridLayout_14'),
                                 name='verticalLayout_72'), read(59), name='horizontalLayout_57'))
    g = Group('gbREG3C', 60)
    temp = g.set(g.hbox(g.vbox(g.spacer(13), g.grid(readout_row(g, 0, 'label_82', 'VTEMP', '8:0', '_degC') +
                                                    readout_row(g, 1, 'label_83', 'VDRV', '8:0'), 'gridLayout_13'),
                               name='verticalLayout_71'), read(60), name='horizontalLayout_56'))
    g = Group('gbREG3D', 61)
    csb = g.set(g.vbox(g.spacer(16), g.hbox(label('label_84', 'CSB_DUR [19:0]'), le('leCSB_DUR'), read(61),
                                            name='horizontalLayout_55'), name='verticalLayout_70'))
    g = Group('gbREG3F', 63)
    flags = g.grid([(0, 0, cb('cbEEPROM_BUSY')), (0, 1, cb('cbEEPROM_WRITEFAIL')),
                    (1, 0, cb('cbEEPROM_READFAIL')), (1, 1, cb('cbEEPROM_LOCK_CUST'))], 'gridLayout_12')
    revision = g.set(g.hbox(g.vbox(g.spacer(13), g.hbox(label('label_86', 'REVID [12:0]'), le('leREVID'), name='horizontalLayout_142'),
                                   flags, name='verticalLayout_69'), read(63), name='horizontalLayout_54'))
    column = Layout('QVBoxLayout', 'verticalLayout_75', [states, boost, supply, temp, csb, revision,
                                                         readAll('pbReadAllStatus2', [54, 55, 59, 60, 61, 62, 63])])
    return Layout('QVBoxLayout', 'verticalLayout_76', [
        Layout('QHBoxLayout', 'horizontalLayout_59', [column, hspacer('horizontalSpacer_59')]),
        vspacer('verticalSpacer_76', 190),
    ])


PAGES = [('tab_2', 'Control registers #1 - BUCK/BOOST', control1_page),
         ('tab_3', 'Control registers #2 - EEPROM/FSO', control2_page),
         ('tab_4', 'Status registers #1 - BUCK', status1_page),
         ('tab_5', 'Status registers #2 - BOOST', status2_page)]


def page_xml(name, title, layout, pad):
    out = [f'{pad}<widget class="QWidget" name="{name}">',
           f'{pad} <attribute name="title">',
           f'{pad}  <string>{escape(title)}</string>',
           f'{pad} </attribute>']
    emit(layout, out, pad + ' ')
    out.append(f'{pad}</widget>')
    return '\n'.join(out)


def main():
    text = open(FORM, encoding='utf-8').read()
    for name, title, build in PAGES:
        # The page runs from its opening tag to the next page's.
        pattern = re.compile(rf'( *)<widget class="QWidget" name="{name}">.*?(?=\n *<widget class="QWidget" name="tab[_0-9]*">)', re.S)
        match = pattern.search(text)
        if not match:
            raise SystemExit(f'{FORM}: no page {name}')
        text = text[:match.start()] + page_xml(name, title, build(), match.group(1)) + text[match.end():]
    names = re.findall(r'<(?:widget class="[^"]*"|layout class="[^"]*"|spacer) name="([^"]*)"', text)
    twice = sorted({n for n in names if names.count(n) > 1})
    if twice:
        raise SystemExit('names used twice: ' + ', '.join(twice))
    open(FORM, 'w', encoding='utf-8').write(text)


if __name__ == '__main__':
    main()
