#!/usr/bin/env python3
"""Writes forms/SpiL573.ui: the KXL40573 window's frame, its Application
page, its three register pages and the panel beside and below the tab
widget. Run from the source root: python3 scripts/spil573_form.py"""
from xml.sax.saxutils import escape

CUSTOM = {
    'LineEdit': ('CustomControls::LineEdit', 'QLineEdit', 'controls/LineEdit.h'),
    'RealEdit': ('CustomControls::RealEdit', 'QLineEdit', 'controls/RealEdit.h'),
    'CheckBox': ('CustomControls::CheckBox', 'QCheckBox', 'controls/CheckBox.h'),
    'ComboBox': ('CustomControls::ComboBox', 'QComboBox', 'controls/ComboBox.h'),
    'PushButton': ('CustomControls::PushButton', 'QPushButton', 'controls/PushButton.h'),
    'QCustomPlot': ('QCustomPlot', 'QWidget', 'qcustomplot.h'),
}
BLACK = 'color: rgb(0, 0, 0);'


class W:
    def __init__(self, cls, name, rect=None, **props):
        self.cls = CUSTOM[cls][0] if cls in CUSTOM else cls
        self.name, self.rect, self.props = name, rect, props
        self.children, self.items, self.layout, self.zorder = [], [], None, []

    def add(self, *children):
        self.children.extend(children)
        return self


def prop(name, value):
    if isinstance(value, bool):
        return f'<property name="{name}"><bool>{"true" if value else "false"}</bool></property>'
    if isinstance(value, int):
        return f'<property name="{name}"><number>{value}</number></property>'
    if name == 'sizePolicy':
        return (f'<property name="{name}"><sizepolicy hsizetype="{value[0]}" vsizetype="{value[1]}">'
                f'<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy></property>')
    if name == 'maximumSize':
        return f'<property name="{name}"><size><width>{value[0]}</width><height>{value[1]}</height></size></property>'
    if name in ('orientation', 'focusPolicy', 'frameShape', 'frameShadow', 'layoutDirection'):
        return f'<property name="{name}"><enum>{value}</enum></property>'
    if name == 'alignment':
        return f'<property name="{name}"><set>{value}</set></property>'
    if name == 'binding':
        # What the control binds where its accessible name names it for
        # assistive tools; a property of the toolkit's, not of the class.
        return f'<property name="{name}" stdset="0"><string>{escape(value)}</string></property>'
    notr = ' notr="true"' if name == 'styleSheet' else ''
    return f'<property name="{name}"><string{notr}>{escape(value)}</string></property>'


def emit(w, out, indent=1):
    pad = ' ' * indent
    out.append(f'{pad}<widget class="{w.cls}" name="{w.name}">')
    if w.rect:
        x, y, wd, ht = w.rect
        out.append(f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{wd}</width><height>{ht}</height></rect></property>')
    for k, v in w.props.items():
        out.append(pad + ' ' + prop(k, v))
    for text in w.items:
        out.append(f'{pad} <item><property name="text"><string>{escape(text)}</string></property></item>')
    if w.layout:
        cls, name, cells, margins = w.layout
        out.append(f'{pad} <layout class="{cls}" name="{name}">')
        if margins is not None:
            for side in ('left', 'top', 'right', 'bottom'):
                out.append(f'{pad}  <property name="{side}Margin"><number>{margins}</number></property>')
        for cell in cells:
            # (row, column, widget) or (row, column, widget, rows, columns)
            row, col, child, rows, cols = (cell + (1, 1))[:5]
            spans = (f' rowspan="{rows}"' if rows > 1 else '') + (f' colspan="{cols}"' if cols > 1 else '')
            out.append(f'{pad}  <item row="{row}" column="{col}"{spans}>')
            if child is None:
                out.append(f'{pad}   <spacer name="spacer_{name}_{row}_{col}"><property name="orientation"><enum>Qt::Horizontal</enum></property>'
                           f'<property name="sizeHint" stdset="0"><size><width>100</width><height>20</height></size></property></spacer>')
            else:
                emit(child, out, indent + 3)
            out.append(f'{pad}  </item>')
        out.append(f'{pad} </layout>')
    for c in w.children:
        if isinstance(c, tuple):  # a page of a tab widget
            page, title = c
            page.props = dict(page.props)
            emit_page(page, title, out, indent + 1)
        else:
            emit(c, out, indent + 1)
    for z in w.zorder:
        out.append(f'{pad} <zorder>{z}</zorder>')
    out.append(f'{pad}</widget>')


def emit_page(page, title, out, indent):
    pad = ' ' * indent
    out.append(f'{pad}<widget class="QWidget" name="{page.name}">')
    out.append(f'{pad} <attribute name="title"><string>{escape(title)}</string></attribute>')
    for c in page.children:
        emit(c, out, indent + 1)
    out.append(f'{pad}</widget>')


def label(name, rect, text='', **props):
    return W('QLabel', name, rect, text=text, **props) if text else W('QLabel', name, rect, **props)


def of_channel(what, n, binding):
    """The names of a read-out shown once per channel: a screen reader hears
    what it shows and whose it is; the form binds it by its own binding."""
    return {'accessibleName': f'{what} of channel {n}', 'binding': binding}


def of_response(what, binding):
    """The names of a read-out of the last SPI response."""
    return {'accessibleName': f'{what}, last SPI response', 'binding': binding}


# --- the Application page -----------------------------------------------------------

def channel_widgets(n):
    i = n - 1
    def pick(*values):
        return values[i]
    w = []
    w.append(label(pick('lbVBOOST_3', 'lbVBOOST_2', 'lbVBOOST_4'), pick((0, 0, 31, 21), (14, 230, 57, 21), (14, 470, 57, 21)), f'VIN{n}', alignment='Qt::AlignCenter'))
    w.append(W('RealEdit', f'leVIN{n}L573', pick((27, 0, 51, 20), (11, 250, 51, 20), (11, 490, 51, 20)), text='-'))
    w.append(label(pick('lbUnitVolt_6', 'lbUnitVolt_5', 'lbUnitVolt_7'), pick((80, 0, 20, 21), (64, 250, 20, 21), (64, 490, 20, 21)), 'V'))
    w.append(W('PushButton', f'pbSpiL573_adcVIN{n}', pick((22, 48, 61, 22), (22, 298, 61, 22), (22, 538, 61, 22)), text='Read ADC'))
    w.append(label(pick('lbConduction1', 'lbConduction1_2', 'lbConduction1_4'), pick((107, 0, 91, 21), (107, 250, 91, 21), (107, 490, 91, 21)), 'Conduction losses'))
    w.append(W('RealEdit', f'leConduction{n}', pick((107, 20, 51, 20), (107, 270, 51, 20), (107, 510, 51, 20)), text='-', readOnly=True, **of_channel('Conduction losses', n, f'Conduction{n}')))
    w.append(label(pick('lbPower_2', 'lbPower_9', 'lbPower_14'), pick((161, 18, 21, 21), (161, 270, 21, 21), (161, 510, 21, 21)), 'mW'))
    w.append(label(pick('lbSwitching', 'lbSwitching_2', 'lbSwitching_4'), pick((107, 40, 81, 21), (107, 289, 81, 21), (107, 529, 81, 21)), 'Switching losses'))
    w.append(W('RealEdit', f'leSwitching{n}', pick((107, 60, 51, 20), (107, 306, 51, 20), (107, 546, 51, 20)), text='-', readOnly=True, **of_channel('Switching losses', n, f'Switching{n}')))
    w.append(label(pick('lbPower_3', 'lbPower_6', 'lbPower_13'), pick((161, 58, 21, 21), (161, 305, 21, 21), (161, 545, 21, 21)), 'mW'))
    w.append(label(pick('lbRange0_7', 'lbRange0_9', 'lbRange0_11'), pick((200, 52, 16, 21), (200, 300, 16, 21), (200, 540, 16, 21)), f'L{n}'))
    w.append(W('RealEdit', f'leL{n}', pick((216, 52, 51, 20), (216, 300, 51, 20), (216, 540, 51, 20)), text='100'))
    w.append(label(pick('lbUnitHenry', 'lbUnitHenry_2', 'lbUnitHenry_3'), pick((270, 50, 16, 21), (270, 300, 16, 21), (270, 540, 16, 21)), 'μH'))
    w.append(label(pick('lbInductor', 'lbInductor_2', 'lbInductor_4'), pick((167, 88, 41, 21), (167, 340, 41, 21), (167, 579, 41, 21)), 'Losses'))
    w.append(W('RealEdit', f'leInductor{n}', pick((201, 90, 51, 20), (201, 340, 51, 20), (201, 580, 51, 20)), text='-', readOnly=True, **of_channel('Inductor losses', n, f'Inductor{n}')))
    w.append(label(pick('lbPower_4', 'lbPower_7', 'lbPower_11'), pick((255, 90, 21, 21), (255, 340, 21, 21), (255, 579, 21, 21)), 'mW'))
    w.append(label(pick('lbMOSFET', 'lbMOSFET_2', 'lbMOSFET_3'), pick((156, 121, 71, 21), (156, 371, 71, 21), (156, 611, 71, 21)), 'External loss'))
    w.append(W('RealEdit', f'leMOSFET{n}', pick((156, 141, 51, 20), (156, 391, 51, 20), (156, 631, 51, 20)), text='-', readOnly=True, **of_channel('External loss', n, f'MOSFET{n}')))
    w.append(label(pick('lbPower_5', 'lbPower_8', 'lbPower_15'), pick((210, 140, 21, 21), (210, 390, 21, 21), (210, 630, 21, 21)), 'mW'))
    w.append(label(pick('lbRange0_6', 'lbRange0_5', 'lbRange0_13'), pick((125, 197, 31, 31), (125, 433, 31, 41), (125, 673, 31, 41)), 'Ripple'))
    w.append(W('QSlider', f'hsRIPPLE{n}', pick((165, 204, 81, 20), (165, 445, 81, 20), (165, 685, 81, 20)), maximum=65, orientation='Qt::Horizontal'))
    w.append(W('LineEdit', f'leRIPPLE{n}', pick((255, 191, 51, 21), (255, 432, 51, 21), (255, 672, 51, 21)), text='0'))
    w.append(W('RealEdit', f'leRIPPLE{n}Curr', pick((255, 211, 51, 21), (255, 452, 51, 21), (255, 692, 51, 21)), text='3.1', readOnly=True, **of_channel('Ripple', n, f'RIPPLE{n}Curr')))
    w.append(label(pick('lbRIPPLEUnit1', 'lbRIPPLEUnit2', 'lbRIPPLEUnit2_2'), pick((310, 210, 31, 21), (310, 450, 31, 21), (310, 690, 31, 21)), 'μs x V'))
    w.append(W('CheckBox', f'cbBUCKEN{n}L573', pick((292, 165, 91, 17), (292, 415, 91, 17), (292, 655, 91, 17)), text=f'BUCK{n}_EN', accessibleName=f'BUCKEN{n}L573'))
    w.append(W('RealEdit', f'leVLED{n}L573', pick((367, 60, 51, 20), (367, 310, 51, 20), (367, 550, 51, 20)), text='-'))
    w.append(label(pick('lbUnitVolt_2', 'lbUnitVolt_3', 'lbUnitVolt_4'), pick((420, 60, 20, 21), (420, 310, 20, 21), (420, 550, 20, 21)), 'V'))
    w.append(W('PushButton', f'pbSpiL573_adcVLED{n}', pick((440, 58, 61, 22), (440, 308, 61, 22), (440, 548, 61, 22)), text='Read ADC'))
    w.append(label(pick('lbPEAK1', 'lbPEAK1_2', 'lbPEAK1_3'), pick((380, 90, 81, 16), (380, 340, 81, 16), (380, 580, 81, 16)), 'Average', alignment='Qt::AlignCenter'))
    w.append(W('QDial', f'dialPeak{n}', pick((380, 100, 81, 81), (380, 350, 81, 81), (380, 590, 81, 81)), maximum=511, singleStep=1, pageStep=1))
    w.append(label(pick('label_2', 'label_5', 'label_6'), pick((397, 170, 16, 16), (397, 420, 16, 16), (397, 660, 16, 16)), '0'))
    w.append(label(pick('label_3', 'label_4', 'label_7'), pick((430, 170, 21, 16), (430, 420, 21, 16), (430, 660, 21, 16)), '511'))
    w.append(label(pick('lbRange0_8', 'lbRange0_10', 'lbRange0_12'), pick((370, 196, 31, 21), (370, 446, 31, 21), (370, 686, 31, 21)), 'Range'))
    combo = W('QComboBox', f'cmRange{n}', pick((405, 196, 110, 22), (405, 446, 110, 22), (405, 686, 110, 22)))
    combo.items = ['0. 16 - 125 mA', '1. 31 - 250 mA', '2. 63 - 500 mA', '3. 125 - 1000 mA', '4. 250 - 2000 mA']
    w.append(combo)
    w.append(label(pick('lbRange0', 'lbRange0_2', 'lbRange0_3'), pick((370, 220, 31, 21), (370, 470, 31, 21), (370, 710, 31, 21)), 'Range'))
    w.append(W('LineEdit', f'leRANGE{n}', pick((405, 220, 51, 20), (405, 470, 51, 20), (405, 710, 51, 20)), text='0', readOnly=True, **of_channel('Range', n, f'RANGE{n}')))
    w.append(label(pick('lbTHR1', 'lbTHR2', 'lbTHR2_2'), pick((360, 240, 41, 21), (360, 490, 41, 21), (360, 730, 41, 21)), 'Treshold'))
    w.append(W('LineEdit', f'leTHR{n}', pick((405, 240, 51, 20), (405, 490, 51, 20), (405, 730, 51, 20)), text='0', readOnly=True, **of_channel('Threshold', n, f'THR{n}')))

    diag = W('QGroupBox', pick('gbDIAGNOSTIC1', 'gbDIAGNOSTIC2', 'gbDIAGNOSTIC2_2'), pick((520, 0, 296, 50), (520, 260, 296, 50), (520, 530, 296, 50)), title='Diagnostic')
    top = {1: ('21', '23'), 2: ('26', '28'), 3: ('2B', '2D')}[n]
    boxes = []
    for col, (kind, reg, fieldname) in enumerate([('LEDVAL', top[0], 'LEDVAL'), ('OPENLED', top[1], 'OPENLED'), ('SHORTLED', top[1], 'SHORTLED'), ('OCLED', top[1], 'OCLED')]):
        boxes.append((0, col, W('CheckBox', f'cb{kind}{n}', None, focusPolicy='Qt::NoFocus', readOut=True, styleSheet=BLACK, text=kind,
                                accessibleName=f'{kind}, channel {n}', binding=f'REG{reg}TOPL573[BUCK{n}_{fieldname}]')))
    diag.layout = ('QGridLayout', pick('gridLayout_38', 'gridLayout_39', 'gridLayout_40'), boxes, None)
    w.append(diag)
    w.append(W('QCustomPlot', f'plotCH{n}', pick((520, 60, 301, 131), (520, 320, 301, 131), (520, 590, 301, 131))))
    panel = W('QWidget', f'layoutWidget_{n}', pick((520, 200, 301, 48), (520, 460, 301, 48), (520, 730, 301, 48)))
    cells = [
        (0, 0, label(pick('lbIPEAK1', 'lbIPEAK2', 'lbIPEAK3'), None, 'Ipeak')),
        (0, 1, W('LineEdit', f'leIPEAK{n}L573', None, text='-', readOnly=True, **of_channel('Ipeak', n, f'IPEAK{n}L573'))),
        (0, 2, label(pick('lbIUnitCurrent', 'lbIUnitCurrent_4', 'lbIUnitCurrent_9'), None, 'mA')),
        (0, 4, label(pick('lbIAVERAGE1', 'lbIAVERAGE_2', 'lbIAVERAGE_3'), None, 'Iaverage')),
        (0, 5, W('LineEdit', f'leIAVERAGE{n}L573', None, text='-', readOnly=True, **of_channel('Iaverage', n, f'IAVERAGE{n}L573'))),
        (0, 6, label(pick('lbIUnitCurrent_3', 'lbIUnitCurrent_6', 'lbIUnitCurrent_7'), None, 'mA')),
        (0, 7, None),
        (1, 0, label(pick('lbIRIPPLE1', 'lbIRIPPLE1_2', 'lbIRIPPLE1_3'), None, 'Iripple')),
        (1, 1, W('LineEdit', f'leIRIPPLE{n}L573', None, text='-', readOnly=True, **of_channel('Iripple', n, f'IRIPPLE{n}L573'))),
        (1, 2, label(pick('lbIUnitCurrent_2', 'lbIUnitCurrent_5', 'lbIUnitCurrent_8'), None, 'mA')),
        (1, 3, None),
        (1, 4, label(pick('lbFREQ1', 'lbFREQ_2', 'lbFREQ_3'), None, 'Frequency')),
        (1, 5, W('QLineEdit', f'leFREQ{n}L573', None, text='-', readOnly=True, accessibleName=f'Frequency of channel {n}')),
        (1, 6, label(pick('lbUnitHertz_3', 'lbUnitHertz', 'lbUnitHertz_2'), None, 'kHz')),
    ]
    panel.layout = ('QGridLayout', pick('gridLayout', 'gridLayout_2', 'gridLayout_3'), cells, 0)
    w.append(panel)
    return w


def application_page():
    page = W('QWidget', 'tab_4')
    group = W('QGroupBox', 'gbCHANNEL1', (0, 10, 841, 781))
    # The schematic (:/board/images/buckThree.png) is put in by the applet,
    # scaled once: as a style-sheet image it would be decoded at every style
    # pass and repaint.
    group.add(label('background', (-4, -17, 841, 801)))
    for n in (1, 2, 3):
        group.add(*channel_widgets(n))
    group.add(label('lbJunction', (10, 730, 71, 21), 'Temp Junction', toolTip='(VTEMP-208)/0.82'),
              W('RealEdit', 'leJunctionL573', (80, 730, 51, 20), text='-'),
              label('lbUnitTemp', (134, 730, 21, 21), '°C'),
              W('PushButton', 'pbSpiL573_adcJunction', (160, 729, 61, 22), text='Read ADC', accessibleName='adcJunction'),
              W('PushButton', 'pbSpiL573_ReadREGTOP', (12, 756, 61, 21), text='Read', accessibleName='ReadREGTOP()'))
    for bit, field, rect in [(11, 'TW', (82, 750, 70, 31)), (14, 'HWR', (250, 750, 41, 31)),
                             (12, 'TSD', (132, 750, 70, 31)), (13, 'SPIERR', (182, 750, 61, 31))]:
        group.add(W('CheckBox', f'cbREG20TOPL573_{bit}', rect, focusPolicy='Qt::NoFocus', readOut=True, styleSheet=BLACK,
                    text=field, binding=f'REG20TOPL573[{field}]'))
    page.add(group)
    return page


# --- the register pages ---------------------------------------------------------------
# A register's group box holds its fields' widgets in a grid: a caption label
# and a line edit or combo box for a field of several bits, a check box for
# one bit, each bound by its accessible name "REGxxL573[FIELD]"; its Read and
# Write buttons run ReadREGxxL573 and WriteREGxxL573.

def reg(address):
    return f'REG{address:02X}L573'


def field(address, name):
    return f'{reg(address)}[{name}]'


def read_button(address, **props):
    return W('PushButton', f'pbSpiL573_Read{reg(address)}', text='Read', accessibleName=f'Read{reg(address)}()', **props)


def write_button(address):
    return W('PushButton', f'pbSpiL573_Write{reg(address)}', text='Write', accessibleName=f'Write{reg(address)}()')


def edit(name, address, fieldname, text=None):
    props = {'text': text} if text is not None else {}
    return W('LineEdit', name, accessibleName=field(address, fieldname), **props)


def check(name, address, fieldname, text):
    return W('CheckBox', name, text=text, accessibleName=field(address, fieldname))


def combo(name, address, fieldname, items, **props):
    box = W('ComboBox', name, accessibleName=field(address, fieldname), **props)
    box.items = items
    return box


def group(address, rect, layout, cells):
    g = W('QGroupBox', f'gb{reg(address)}', rect, title=f'SPI Register 0x{address:02X}')
    g.layout = ('QGridLayout', layout, cells, None)
    return g


def page_button(command, rect, text):
    return W('PushButton', f'pbSpiL573_{command}', rect, text=text, accessibleName=f'{command}()')


VLED_RANGES = ['0. 70V', '1. 50V', '2. 40V', '3. 30V']
SHORT_THRESHOLDS = ['0. During first 10 periods', '1. During first period', '2. During first 5 periods',
                    '3. During first 20 periods']
RANGE_BOOSTS = ['0. +2', '1. +3', '2. +1', '3. 0c']
REGULATOR_STATES = ['0. Stopped', '1. IRIP Fail request', '2. IRIP Down request', '3. IRIP is settling',
                    '4. IRIP Up request', '5. IRIP regulation fail', '6. IRIP is at target', '7. RESERVED']


def current_group(n, rect):
    a = 0x02 + 4 * (n - 1)
    b = f'BUCK{n}'
    return group(a, rect, f'gridLayout{reg(a)}', [
        (0, 0, label(f'lbREG01L573_8_{n - 1}', None, f'{b}_IAVG [8:0]')),
        (0, 1, edit(f'le{b}_IAVG', a, f'{b}_IAVG', '300')),
        (0, 2, read_button(a)),
        (1, 0, label(f'lbREG01L573_17_{8 + n}', None, f'{b}_IRIP_MAN[8:0]')),
        (1, 1, edit(f'le{b}_IRIP_MAN', a, f'{b}_IRIP_MAN', '2')),
        (1, 2, write_button(a)),
        (2, 0, label(f'lbREG01L573_20_{17 + n}', None, f'{b}_ISENS_THR[2:0]')),
        (2, 1, edit(f'le{b}_ISENS_THR', a, f'{b}_ISENS_THR', '2')),
    ])


def setting_group(n, rect):
    a = 0x03 + 4 * (n - 1)
    b = f'BUCK{n}'
    return group(a, rect, f'gridLayout{reg(a)}', [
        (0, 0, label(f'lbREG04L573_20_{13 + n}', None, f'{b}_TOFF[6:0]')),
        (0, 1, edit(f'le{b}_TOFF', a, f'{b}_TOFF', '2'), 1, 2),
        (0, 4, read_button(a)),
        (1, 0, check(f'cb{b}_AVGREG_MAN', a, f'{b}_AVGREG_MAN', f'{b}_AVGREG_MAN'), 1, 3),
        (1, 3, check(f'cb{b}_TSD_AUT_RCVR_EN', a, f'{b}_TSD_AUT_RCVR_EN', f'{b}_TSD_AUT_RCVR_EN')),
        (1, 4, write_button(a), 2, 1),
        (2, 0, check(f'cb{b}_ISW_SEL', a, f'{b}_ISW_SEL', f'{b}_ISW_SEL'), 1, 2),
        (2, 3, check(f'cb{b}_ZCDDIS', a, f'{b}_ZCDDIS', f'{b}_ZCDDIS')),
        (3, 0, check(f'cb{b}_VLEDLOW_THR_HALF', a, f'{b}_VLEDLOW_THR_HALF', f'{b}_VLEDLOW_THR_HALF'), 1, 3),
        (4, 0, label(f'lbREG06L573_14_{12 + n}', None, f'ADC_VLED{n}_RNG_SEL [1:0]'), 1, 2),
        (4, 2, combo(f'cmADC_VLED{n}_RNG_SEL', a, f'ADC_VLED{n}_RNG_SEL', VLED_RANGES), 1, 2),
        (5, 0, label(f'lbREG07L573_5_{3 + n}', None, f'{b}_SHORT_THR[1:0]'), 1, 2),
        (5, 2, combo(f'cm{b}_SHORT_THR', a, f'{b}_SHORT_THR', SHORT_THRESHOLDS), 1, 2),
    ])


def control_page():
    """ "Control registers": the twelve control registers, a narrower left
    column (0x00, the channel currents, 0x1B, 0x1C, 0x1F, the EEPROM copy)
    and a right one (0x01, the channel settings, 0x1D, Read All and Write All)."""
    page = W('QWidget', 'tab')
    left, right, lw, rw = 10, 345, 325, 480
    page.add(
        group(0x00, (left, 5, lw, 56), 'gridLayoutREG00L573', [
            (0, 0, label('lbREG00L573', None, 'NOP [9:0]')),
            # Bound by its object name: all 21 bits of register 0x00.
            (0, 1, W('LineEdit', 'leREG00L573_20_0')),
            (0, 2, read_button(0x00)),
            (0, 3, write_button(0x00)),
        ]),
        page_button('ReadCRALL', (right + 140, 752, 91, 31), 'Read All'),
        page_button('WriteCRALL', (right + 250, 752, 91, 31), 'Write All'),
        current_group(1, (left, 66, lw, 116)),
        page_button('Write2EEPROM', (left, 676, 200, 31), 'Write to External EEPROM'),
        page_button('Read4EEPROM', (left, 714, 200, 31), 'Read from External EEPROM'),
        group(0x01, (right, 5, rw, 56), 'gridLayoutREG01L573', [
            (0, 0, check('cbBUCK1_EN', 0x01, 'BUCK1_EN', 'BUCK1_EN ')),
            (0, 1, check('cbBUCK2_EN', 0x01, 'BUCK2_EN', 'BUCK2_EN ')),
            (0, 2, check('cbBUCK3_EN', 0x01, 'BUCK3_EN', 'BUCK3_EN ')),
            (0, 3, read_button(0x01)),
            (0, 4, write_button(0x01)),
        ]),
        setting_group(1, (right, 66, rw, 190)),
        setting_group(2, (right, 261, rw, 190)),
        current_group(2, (left, 187, lw, 116)),
        current_group(3, (left, 308, lw, 116)),
        setting_group(3, (right, 456, rw, 190)),
        group(0x1B, (left, 429, lw, 86), 'gridLayoutREG1BL573', [
            (1, 3, write_button(0x1B)),
            (0, 0, label('lbREG05L573_13_5', None, 'THERMAL_WARNING_THR[8:0]')),
            (0, 1, edit('leTHERMAL_WARNING_THR', 0x1B, 'THERMAL_WARNING_THR'), 1, 3),
            (1, 0, read_button(0x1B, sizePolicy=('Minimum', 'Minimum'), maximumSize=(75, 16777215),
                               layoutDirection='Qt::LeftToRight')),
        ]),
        group(0x1F, (left, 581, lw, 86), 'gridLayoutREG1FL573', [
            (0, 0, label('lbREG1FL573_2_0', None, 'EEPROM_CTRL[2:0]')),
            (0, 1, edit('leEEPROM_CTRL', 0x1F, 'EEPROM_CTRL')),
            (0, 2, read_button(0x1F)),
            (1, 0, label('lbREG1FL573_20_15', None, 'EEPROM_ADDRESS[5:0]')),
            (1, 1, edit('leEEPROM_ADDRESS', 0x1F, 'EEPROM_ADDRESS')),
            (1, 2, write_button(0x1F)),
        ]),
        group(0x1C, (left, 520, lw, 56), 'gridLayoutREG1CL573', [
            (0, 0, check('cbSW_RESET', 0x1C, 'SW_RESET', 'SW_RESET')),
            (0, 1, read_button(0x1C)),
            (0, 2, write_button(0x1C)),
        ]),
        group(0x1D, (right, 651, rw, 96), 'gridLayoutREG1DL573', [
            (0, 0, label('lbREG07L573_5_7', None, 'BUCK1_RNGBOOST[1:0]')),
            (0, 1, label('lbREG07L573_5_8', None, 'BUCK2_RNGBOOST[1:0]')),
            (0, 2, label('lbREG1DL573', None, 'BUCK3_RNGBOOST[1:0]'), 1, 2),
            (1, 0, combo('cmBUCK1_RNGBOOST', 0x1D, 'BUCK1_RNGBOOST', RANGE_BOOSTS)),
            (1, 1, combo('cmBUCK2_RNGBOOST', 0x1D, 'BUCK2_RNGBOOST', RANGE_BOOSTS)),
            (1, 2, combo('cmBUCK3_RNGBOOST', 0x1D, 'BUCK3_RNGBOOST', RANGE_BOOSTS, maximumSize=(117, 16777215)), 1, 2),
            (2, 2, read_button(0x1D)),
            (2, 3, write_button(0x1D)),
        ]),
    )
    return page


# Status flags show the chip's state: enabled, but out of the focus chain.
def flag(name, address, text=None):
    return W('CheckBox', f'cb{name}', enabled=True, focusPolicy='Qt::NoFocus', styleSheet='color: black;',
             text=text or name, accessibleName=field(address, name))


def value(name, address, object_name=None):
    return W('LineEdit', object_name or f'le{name}', accessibleName=field(address, name))


def regulation_group(n, rect, layout, labels):
    a = 0x21 + 5 * (n - 1)
    b = f'BUCK{n}'
    return group(a, rect, layout, [
        (0, 0, flag(f'{b}_STATUS', a), 1, 2),
        (0, 2, flag(f'{b}_LEDVAL', a), 1, 2),
        (1, 0, flag(f'{b}_IRIP_UPD', a), 1, 2),
        (1, 2, flag(f'{b}_TON_UPD', a), 1, 2),
        (2, 0, flag(f'{b}_ZCDMODE', a), 1, 2),
        (3, 0, label(labels[0], None, f'{b}_IRIP[8:0]')),
        (3, 1, value(f'{b}_IRIP', a), 1, 2),
        (4, 0, label(labels[1], None, f'{b}_REGSTATUS[2:0]', alignment='Qt::AlignCenter'), 1, 3),
        (5, 0, combo(f'cm{b}_REGSTATUS', a, f'{b}_REGSTATUS', REGULATOR_STATES), 1, 3),
        (5, 3, read_button(a)),
    ])


def fault_group(n, rect, layout, caption):
    a = 0x23 + 5 * (n - 1)
    b = f'BUCK{n}'
    cells = []
    for i, (first, second) in enumerate([('MIN_TON', 'POR_CBT'), ('SHORTBCK', 'OCLED'), ('SHORTLED', 'OPENLED'),
                                         ('DRVFAIL', 'LSFAIL_OFF'), ('LSFAIL', 'CBTFAIL')]):
        cells.append((i, 0, flag(f'{b}_{first}', a), 1, 2))
        cells.append((i, 2, flag(f'{b}_{second}', a)))
    cells += [(5, 0, label(caption, None, f'VLED{n}[8:0]')),
              (5, 1, value(f'VLED{n}', a)),
              (5, 2, read_button(a))]
    return group(a, rect, layout, cells)


def reading_group(address, rect, layout, readings):
    """A group of 9-bit readings, each a caption and a line edit, and the
    Read button below them."""
    cells = []
    for row, (caption, name) in enumerate(readings):
        cells += [(row, 0, label(caption, None, f'{name}[8:0]')), (row, 1, value(name, address))]
    cells.append((len(readings), 0, read_button(address), 1, 2))
    return group(address, rect, layout, cells)


def status_page():
    """ "Status registers": the fifteen status registers, read only by their
    Read buttons and "Read All"."""
    page = W('QWidget', 'tab_2')
    page.add(
        page_button('ReadSRALL', (650, 610, 91, 41), 'Read All'),
        group(0x20, (10, 10, 291, 101), 'gridLayout_25', [
            (0, 0, flag('GNDLOSS', 0x20)),
            (0, 1, flag('OSCFAIL', 0x20), 1, 2),
            (0, 3, flag('TW', 0x20, 'TW ')),
            (0, 4, flag('TSD', 0x20, 'TSD ')),
            (1, 0, flag('SPIERR', 0x20, 'SPIERR ')),
            (1, 1, flag('HWR', 0x20, 'HWR '), 1, 2),
            (1, 3, flag('EEPROMERR', 0x20), 1, 2),
            (2, 0, label('lbREG3CL573_3_0', None, 'FRAME_CNT[3:0]'), 1, 2),
            # Its object name would bind REG3CL573[3:0]; its accessible
            # name binds register 0x20's FRAME_CNT instead.
            (2, 2, value('FRAME_CNT', 0x20, 'leREG3CL573_3_0')),
            (2, 4, read_button(0x20)),
        ]),
        regulation_group(1, (10, 120, 291, 171), 'gridLayout_24', ('lbREG21L573_8_0', 'lbREG24L573')),
        fault_group(1, (310, 120, 251, 171), 'gridLayout_23', 'lbREG25L573_3'),
        regulation_group(2, (10, 300, 291, 171), 'gridLayout_22', ('lbREG21L573_8_2', 'lbREG24L573_3')),
        fault_group(2, (310, 300, 251, 171), 'gridLayout_21', 'lbREG25L573_5'),
        fault_group(3, (310, 480, 251, 171), 'gridLayout_19', 'lbREG25L573_10'),
        regulation_group(3, (20, 480, 281, 171), 'gridLayout_20', ('lbREG21L573_8_3', 'lbREG24L573_4')),
        reading_group(0x2E, (350, 660, 161, 82), 'gridLayout_18', [('lbREG28L573_4', 'VIN3')]),
        reading_group(0x29, (190, 660, 151, 82), 'gridLayout_17', [('lbREG28L573_3', 'VIN2')]),
        reading_group(0x24, (20, 660, 161, 82), 'gridLayout_16', [('lbREG28L573_2', 'VIN1')]),
        reading_group(0x27, (480, 10, 151, 108), 'gridLayout_14', [('lbREG25L573_6', 'VLED2OFF'), ('lbREG25L573_7', 'VLED2ON')]),
        reading_group(0x22, (310, 10, 161, 108), 'gridLayout_13', [('lbREG25L573', 'VLED1OFF'), ('lbREG25L573_2', 'VLED1ON')]),
        reading_group(0x2C, (640, 10, 161, 108), 'gridLayout_15', [('lbREG25L573_8', 'VLED3OFF'), ('lbREG25L573_9', 'VLED3ON')]),
        reading_group(0x39, (570, 120, 161, 108), 'gridLayout_11', [('lbREG25L573_13', 'VINT'), ('lbREG25L573_14', 'VCC')]),
        reading_group(0x3A, (570, 230, 151, 108), 'gridLayout_12', [('lbREG25L573_11', 'VTEMP'), ('lbREG25L573_12', 'VDRV')]),
    )
    return page


def duration_group(n, rect):
    a = 0x25 + 5 * (n - 1)
    b = f'BUCK{n}'
    return group(a, rect, f'gridLayout{reg(a)}', [
        (0, 0, label(f'lbREG2BL573_9_{n - 1}', None, f'{b}_TOFF_DUR[9:0]')),
        (0, 1, edit(f'le{b}_TOFF_DUR', a, f'{b}_TOFF_DUR')),
        (1, 0, label(f'lbREG2BL573_19_{9 + n}', None, f'{b}_TON_DUR[9:0]')),
        (1, 1, edit(f'le{b}_TON_DUR', a, f'{b}_TON_DUR')),
        (2, 0, read_button(a), 1, 2),
    ])


def single_field_group(address, rect, caption, text, name):
    return group(address, rect, f'gridLayout{reg(address)}', [
        (0, 0, label(caption, None, text)),
        (0, 1, edit(f'le{name}', address, name)),
        (0, 2, read_button(address)),
    ])


def trimming_page():
    """ "Trimming constants": the channels' measured durations in a row, the
    four single-field registers below, "Read all", and the two plain buttons
    that set the board's L573EN."""
    page = W('QWidget', 'tab_3')
    page.add(
        page_button('ReadTCALL', (10, 400, 91, 31), 'Read all'),
        duration_group(1, (10, 10, 265, 111)),
        single_field_group(0x3D, (10, 195, 420, 60), 'lbREG3CL573_19_4', 'CRC_EEPROM[15:0]', 'CRC_EEPROM'),
        single_field_group(0x3B, (10, 130, 420, 60), 'lbREG3DL573_19_0', 'CSB_DUR [19:0]', 'CSB_DUR'),
        single_field_group(0x3E, (10, 260, 420, 60), 'lbREG3DL573_19_1', 'EEPROM_DATA_READ [19:0]', 'EEPROM_DATA_READ'),
        single_field_group(0x3F, (10, 325, 420, 60), 'lbREG3DL573_19_2', 'REVID[12:0]', 'REVID'),
        duration_group(2, (285, 10, 265, 111)),
        duration_group(3, (560, 10, 265, 111)),
        W('QPushButton', 'pbL573ReadEN', (10, 450, 91, 31), text='Read EN'),
        W('QPushButton', 'pbL573ReadDIS', (10, 490, 91, 31), text='Read DIS'),
    )
    return page


# --- beside and below the tab widget ------------------------------------------------------

def channel_group(n):
    geo = {1: (10, 9, 290, 121), 2: (10, 254, 290, 131), 3: (10, 495, 290, 131)}[n]
    g = W('QGroupBox', f'gbCH{n}', geo, title=f'LEDCTRL{n}')
    first = n == 1
    names = {
        'freqLabel': 'lbFreq0' if first else ('lbFreq1' if n == 2 else 'lbFreq1_2'),
        'dutyLabel': 'lbDuty0' if first else ('lbDuty1' if n == 2 else 'lbDuty1_2'),
        'dir': {1: 'lbDIR_3', 2: 'lbDIR_2', 3: 'lbDIR_4'}[n],
    }
    level = W('CheckBox', f'cbLEDCTRL{n}L573', (10, 25 if first else 30, 70, 17), text=f'LEDCTRL{n}', accessibleName=f'LEDCTRL{n}L573')
    pwm = W('CheckBox', f'cbPWM{n}L573', (110, 25 if first else 30, 70, 17), text=f'PWM{n}', accessibleName=f'PWM{n}L573')
    fbtn = W('PushButton', f'pbSpiL573_setCLKFreq{n}', (7, 66 if first else 80, 61, 22), text='Set Freq ', accessibleName=f'setCLKFreq{n}()')
    flbl = label(names['freqLabel'], (77, 66, 51, 21) if first else (79, 80, 51, 21), 'Freq [Hz]')
    fedit = W('LineEdit', f'leCLKFreq{n}L573', (130, 66 if first else 80, 51, 22), maxLength=5, accessibleName=f'CLKFreq{n}L573')
    dbtn = W('PushButton', f'pbSpiL573_setDuty{n}', (7, 90 if first else 103, 61, 22), text='Set Duty', accessibleName=f'setDuty{n}()')
    dlbl = label(names['dutyLabel'], (78, 90, 51, 21) if first else (80, 105, 51, 21), 'Duty [%]')
    dedit = W('LineEdit', f'leDUTY{n}L573', (130, 90 if first else 106, 51, 22), maxLength=5, accessibleName=f'DUTY{n}L573')
    image = label(f'lblCLK{n}', (251, 65 if first else 71, 31, 31), styleSheet='image: url(:/board/images/img_signal_low.png)',
                  alignment='Qt::AlignRight|Qt::AlignVCenter')
    direction = label(names['dir'], (-10, 41, 301, 71) if first else (-11, 46, 301, 71), styleSheet='image: url(:/board/images/dir_small.png)')
    if first:
        g.add(fedit, dedit, flbl, dlbl, fbtn, dbtn, image, pwm, level, direction)
        g.zorder = ['lbDIR_3', 'leDUTY1L573', 'lbFreq0', 'lbDuty0', 'pbSpiL573_setCLKFreq1', 'leCLKFreq1L573',
                    'pbSpiL573_setDuty1', 'lblCLK1', 'cbPWM1L573', 'cbLEDCTRL1L573']
    else:
        g.add(flbl, dlbl, image, fedit, dedit, fbtn, dbtn, pwm, level, direction)
        if n == 2:
            g.zorder = ['lbDIR_2', 'lbFreq1', 'lbDuty1', 'lblCLK2', 'leCLKFreq2L573', 'leDUTY2L573',
                        'pbSpiL573_setCLKFreq2', 'pbSpiL573_setDuty2', 'cbPWM2L573', 'cbLEDCTRL2L573']
        else:
            g.zorder = ['lbFreq1_2', 'lbDuty1_2', 'lblCLK3', 'cbPWM3L573', 'cbLEDCTRL3L573', 'lbDIR_4',
                        'pbSpiL573_setCLKFreq3', 'pbSpiL573_setDuty3', 'leCLKFreq3L573', 'leDUTY3L573']
    return g


def limits_group():
    return W('QGroupBox', 'gbLimits', (10, 140, 290, 91), title='Limits').add(
        W('LineEdit', 'leJunctionMax', (74, 20, 51, 20), text='150'),
        label('lbJunctionMax', (24, 20, 71, 21), 'Max IC Tj'),
        label('lbUnitTemp_2', (128, 20, 16, 21), '°C'),
        label('lbPower', (10, 50, 61, 21), 'Mac IC Ploss'),
        W('QLineEdit', 'lePowerLossesMax', (74, 50, 51, 20), text='15'),
        label('lbUnitPower', (128, 50, 21, 21), 'W'),
        label('lbPower_10', (270, 40, 21, 21), 'W'),
        W('RealEdit', 'leDevice', (216, 20, 51, 20), text='-', readOnly=True),
        W('RealEdit', 'leEfficiency', (216, 60, 51, 20), text='-', readOnly=True),
        label('lbUnitPercentage_3', (270, 60, 21, 21), '%'),
        label('lbConduction1_3', (173, 20, 61, 21), 'IC Ploss'),
        label('lbPower_12', (270, 20, 21, 21), 'W'),
        label('lbSwitching_3', (162, 40, 81, 21), 'Total Ploss'),
        label('lbInductor_3', (167, 60, 51, 21), 'Efficiency'),
        W('RealEdit', 'leApplication', (216, 40, 51, 20), text='-', readOnly=True))


def frame_response_group():
    g = W('QGroupBox', 'gbSpiFrameRes', (300, 820, 841, 51), title='SPI frame response of read or write command')
    for name, rect, text in [('SPIERRL573', (10, 16, 61, 21), 'SPIERR'), ('HWRL573', (80, 16, 51, 20), 'HWR'),
                             ('THERML573', (140, 16, 61, 21), 'THERM'), ('BCK1ERRL573', (210, 16, 61, 21), 'BCK1'),
                             ('BCK2ERRL573', (270, 16, 51, 21), 'BCK2'), ('BCK3ERRL573', (330, 16, 51, 21), 'BCK3')]:
        g.add(W('CheckBox', f'cb{name}', rect, enabled=False, styleSheet=BLACK, text=text, **of_response(text, name)))
    g.add(label('lbDATA', (470, 16, 81, 21), 'Data[20:0]'),
          W('LineEdit', 'leDATAL573_20_0', (530, 16, 150, 21), readOnly=True, **of_response('DATA', 'DATAL573[20:0]')),
          W('QFrame', 'line_6', (440, 10, 20, 31), frameShape='QFrame::VLine', frameShadow='QFrame::Sunken'),
          label('lbSPIChannel', (690, 18, 21, 16), 'SPI'),
          W('QLineEdit', 'leSPIChannel', (710, 16, 31, 20), enabled=False, text='0', readOnly=True, accessibleName='SPI channel'),
          label('lbEEPROMChannel', (756, 16, 41, 20), 'EEPROM'),
          W('QLineEdit', 'leEEPROMChannel', (801, 16, 31, 20), enabled=False, text='0', readOnly=True, accessibleName='EEPROM channel'),
          W('CheckBox', 'cbCRCERRL573', (390, 16, 61, 21), enabled=False, styleSheet=BLACK, text='CRCERR',
            **of_response('CRCERR', 'CRCERRL573')))
    return g


def info_group():
    return W('QGroupBox', 'gpInfo', (10, 720, 281, 151), title='Info').add(
        label('lbRelease', (10, 20, 191, 16), 'Release:'),
        label('lbManufactured', (10, 100, 191, 16), 'Manufactured date:'),
        label('lbUpdate', (10, 120, 191, 16), 'Last update: '),
        label('lbBoard', (10, 41, 191, 16), 'Board:'),
        label('lbDevice', (10, 80, 191, 13), 'Device:'),
        label('lbPhase', (10, 60, 191, 13), 'Phase:'))


def form():
    root = W('QWidget', 'SpiL573', (0, 0, 1141, 874), windowTitle='Form')
    tabs = W('QTabWidget', 'tabWindow', (300, 0, 841, 821), currentIndex=0)
    tabs.add((application_page(), 'Application'), (control_page(), 'Control registers'),
             (status_page(), 'Status registers'), (trimming_page(), 'Trimming constants'))
    root.add(tabs,
             W('QPushButton', 'pbRunSpiRaw', (110, 390, 80, 31), text='SPI'),
             channel_group(1), limits_group(), frame_response_group(), channel_group(2),
             label('lbRSTB', (259, 667, 31, 31), styleSheet='image: url(:/board/images/img_signal_high.png)'),
             W('PushButton', 'pbSpiL573_adcALL', (110, 440, 80, 31), text='Read ADC All', accessibleName='adcAll'),
             label('lbDIR', (70, 607, 231, 191), styleSheet='image: url(:/board/images/dir_big.png)'),
             W('CheckBox', 'cbRSTBL573', (20, 694, 51, 17), text='RSTB', accessibleName='RSTBL573'),
             info_group(),
             W('CheckBox', 'cbPERIODICALLYL573', (90, 480, 141, 17), text='Read ADC every 10 sec'),
             channel_group(3))
    root.zorder = ['lbDIR', 'tabWindow', 'pbRunSpiRaw', 'gbLimits', 'gbSpiFrameRes', 'gbCH1', 'gbCH2', 'lbRSTB',
                   'pbSpiL573_adcALL', 'cbRSTBL573', 'gpInfo', 'cbPERIODICALLYL573', 'gbCH3']
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', ' <class>SpiL573</class>']
    emit(root, out)
    out.append(' <customwidgets>')
    for cls, base, header in CUSTOM.values():
        out.append(f'  <customwidget><class>{cls}</class><extends>{base}</extends><header>{header}</header></customwidget>')
    out.append(' </customwidgets>')
    out.append(' <resources/>')
    out.append(' <connections/>')
    out.append('</ui>')
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    with open('forms/SpiL573.ui', 'w', encoding='utf-8') as f:
        f.write(form())
