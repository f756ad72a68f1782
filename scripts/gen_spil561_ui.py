#!/usr/bin/env python3
"""Writes forms/SpiL561.ui, the KXL40561 window: run by hand after a change
of the tables below (kept out of the build). The .ui file stays the one
source of the object names. The SEPIC board's applet (SpiL561sepic) builds
this same form and then changes the few things its page differs in: its
picture, the coil captions, the settings group's place and two sizes."""
import sys
from xml.sax.saxutils import escape

CHECKBOX_STYLE = ("QCheckBox::indicator{\n    border: 1px solid #5A5A5A;\n\tborder-radius: 3px;\n}\n\n"
                  "QCheckBox::indicator::unchecked{\n\tbackground: white;\n\n}\n"
                  "QCheckBox::indicator::hover{\n\tborder: 1px solid orange;\n}\n"
                  "QCheckBox::indicator::pressed{\n\tbackground-color: grey;\n}\n"
                  "QCheckBox::indicator::checked::pressed{\n\tbackground-color: grey;\n}\n"
                  "QCheckBox::indicator::checked{\n\tbackground-color: white;\n"
                  "\timage: url(:/board/images/checkbox_checked.png);\n}\n"
                  "QCheckBox::indicator::checked::disabled{\n\tbackground-color: yellow;\n}")
PANEL_STYLE = ("QGroupBox::title {    \n\tsubcontrol-origin: border;\n\tsubcontrol-position: top left;\n"
               "\tbackground-color: rgb(233, 125, 46);\n    border:2px solid rgb(233, 125, 46);\n"
               "    border-radius:5px;\n    color:#ffffff;\n}\nQGroupBox{\n    border: 2px solid rgb(233, 125, 46);\n"
               "\tborder-radius:10px;\n    font-weight: bold;\n}\nQGroupBox#gbCH1_3,#gbCH1_2,#gbCH1{\n"
               "\tborder: 1px solid rgb(220, 220, 220);\n\tborder-radius:10px;\n    font-weight: bold;\n}")
TABS_STYLE = ("QGroupBox::title {    \n\tsubcontrol-origin: border;\n\tsubcontrol-position: top left;\n"
              "\tbackground-color: rgb(233, 125, 46);\n    border:2px solid rgb(233, 125, 46);\n"
              "    border-radius:5px;\n    color:#ffffff;\n}\n\nQGroupBox{\n    border: 2px solid rgb(233, 125, 46);\n"
              "\tborder-radius:10px;\n    font-weight: bold;\n\tpadding-top: 5px;\n\tpadding-right: 5px;\n"
              "\tpadding-left: 5px;\n\tspacing: 10;\n}\n\nQGroupBox#groupBox_7,#groupBox_8,#groupBox_9{\n"
              "\tborder: 1px solid rgb(220, 220, 220);\n\tborder-radius:10px;\n    font-weight: bold;\n}")
SETTINGS_STYLE = ("QGroupBox::title {    \n\tbackground-color: rgb(233, 125, 46);\n    border:2px solid rgb(233, 125, 46);\n"
                  "    border-radius:5px;\n    color:#ffffff;\n}\n\nQGroupBox{\n    border: 2px solid rgb(233, 125, 46);\n"
                  "\tborder-radius:10px;\n    font-weight: bold;\n}")
PAD10 = "QGroupBox{\n\tpadding-top: 10px;\n}"
BLACK = "color: rgb(0, 0, 0);"
MAP = "SPI_MAPL561[%s]"

spacers = [0]


# --- nodes ------------------------------------------------------------------
class W:
    def __init__(self, cls, name, geom=None, layout=None, children=(), **props):
        self.cls, self.name, self.geom, self.layout = cls, name, geom, layout
        self.children, self.props = list(children), props
        self.tab = None


class L:
    def __init__(self, cls, name, items=(), margins=None):
        self.cls, self.name, self.items, self.margins = cls, name, list(items), margins


class S:
    def __init__(self, w, h, hpol, vpol):
        self.w, self.h, self.hpol, self.vpol = w, h, hpol, vpol


def tab(widget, title):
    widget.tab = title
    return widget


def prop_xml(key, value, ind):
    pad = ' ' * ind
    if key == 'sizePolicy':
        h, v = value
        return (f'{pad}<property name="sizePolicy">\n{pad} <sizepolicy hsizetype="{h}" vsizetype="{v}">\n'
                f'{pad}  <horstretch>0</horstretch>\n{pad}  <verstretch>0</verstretch>\n{pad} </sizepolicy>\n'
                f'{pad}</property>\n')
    if key in ('minimumSize', 'maximumSize'):
        return (f'{pad}<property name="{key}">\n{pad} <size>\n{pad}  <width>{value[0]}</width>\n'
                f'{pad}  <height>{value[1]}</height>\n{pad} </size>\n{pad}</property>\n')
    if key == 'alignment':
        return f'{pad}<property name="alignment">\n{pad} <set>{value}</set>\n{pad}</property>\n'
    if key == 'pixmap':
        return f'{pad}<property name="pixmap">\n{pad} <pixmap>{value}</pixmap>\n{pad}</property>\n'
    if key == 'font':
        return (f'{pad}<property name="font">\n{pad} <font>\n{pad}  <pointsize>{value}</pointsize>\n'
                f'{pad} </font>\n{pad}</property>\n')
    if isinstance(value, bool):
        return f'{pad}<property name="{key}">\n{pad} <bool>{"true" if value else "false"}</bool>\n{pad}</property>\n'
    if isinstance(value, int):
        return f'{pad}<property name="{key}">\n{pad} <number>{value}</number>\n{pad}</property>\n'
    if isinstance(value, tuple) and value[0] == 'enum':
        return f'{pad}<property name="{key}">\n{pad} <enum>{value[1]}</enum>\n{pad}</property>\n'
    if key == 'binding':
        # What the control binds where its accessible name names it for
        # assistive tools; a property of the toolkit's, not of the class.
        return (f'{pad}<property name="binding" stdset="0">\n{pad} <string>{escape(value)}</string>\n'
                f'{pad}</property>\n')
    notr = ' notr="true"' if key == 'styleSheet' else ''
    if value == '':
        return f'{pad}<property name="{key}">\n{pad} <string{notr}/>\n{pad}</property>\n'
    return f'{pad}<property name="{key}">\n{pad} <string{notr}>{escape(value)}</string>\n{pad}</property>\n'


def widget_xml(w, ind):
    pad = ' ' * ind
    out = f'{pad}<widget class="{w.cls}" name="{w.name}">\n'
    if w.tab is not None:
        out += f'{pad} <attribute name="title">\n{pad}  <string>{escape(w.tab)}</string>\n{pad} </attribute>\n'
    if w.geom:
        x, y, wd, ht = w.geom
        out += (f'{pad} <property name="geometry">\n{pad}  <rect>\n{pad}   <x>{x}</x>\n{pad}   <y>{y}</y>\n'
                f'{pad}   <width>{wd}</width>\n{pad}   <height>{ht}</height>\n{pad}  </rect>\n{pad} </property>\n')
    for key, value in w.props.items():
        out += prop_xml(key, value, ind + 1)
    if w.layout:
        out += layout_xml(w.layout, ind + 1)
    for child in w.children:
        out += widget_xml(child, ind + 1)
    return out + f'{pad}</widget>\n'


def spacer_xml(s, ind):
    pad = ' ' * ind
    spacers[0] += 1
    orient = 'Qt::Horizontal' if s.w > s.h else 'Qt::Vertical'
    size_type = s.hpol if orient == 'Qt::Horizontal' else s.vpol
    return (f'{pad}<spacer name="spacer_{spacers[0]}">\n'
            f'{pad} <property name="orientation">\n{pad}  <enum>{orient}</enum>\n{pad} </property>\n'
            f'{pad} <property name="sizeType">\n{pad}  <enum>QSizePolicy::{size_type}</enum>\n{pad} </property>\n'
            f'{pad} <property name="sizeHint" stdset="0">\n{pad}  <size>\n{pad}   <width>{s.w}</width>\n'
            f'{pad}   <height>{s.h}</height>\n{pad}  </size>\n{pad} </property>\n{pad}</spacer>\n')


def layout_xml(lay, ind):
    pad = ' ' * ind
    out = f'{pad}<layout class="{lay.cls}" name="{lay.name}">\n'
    if lay.margins:
        for key, value in zip(('leftMargin', 'topMargin', 'rightMargin', 'bottomMargin'), lay.margins):
            out += prop_xml(key, value, ind + 1)
    for item in lay.items:
        attrs = ''
        if isinstance(item, tuple):
            cell, item = item[:-1], item[-1]
            attrs = f' row="{cell[0]}" column="{cell[1]}"'
            if len(cell) > 2:
                attrs += f' colspan="{cell[2]}"'
        out += f'{pad} <item{attrs}>\n'
        if isinstance(item, W):
            out += widget_xml(item, ind + 2)
        elif isinstance(item, L):
            out += layout_xml(item, ind + 2)
        else:
            out += spacer_xml(item, ind + 2)
        out += f'{pad} </item>\n'
    return out + f'{pad}</layout>\n'


# --- widget helpers ---------------------------------------------------------
def label(name, text, geom=None, **props):
    return W('QLabel', name, geom, text=text, **props)


def check(name, field, geom=None, bind=None, **props):
    return W('CustomControls::CheckBox', name, geom, accessibleName=bind or MAP % field, text=field, **props)


def combo(name, field, geom=None, **props):
    return W('CustomControls::ComboBox', name, geom, accessibleName=MAP % field, **props)


def edit(name, field, geom=None, **props):
    return W('CustomControls::LineEdit', name, geom, accessibleName=MAP % field, **props)


def button(name, command, text=None):
    return W('CustomControls::PushButton', name, accessibleName=command,
             text=text or command.split('(')[0])


def read(name, address):
    return button(name, f'Read({address})')


def write(name, address):
    return button(name, f'Write({address})')


EXP_FIXED = ('Expanding', 'Fixed')
CENTER_LEFT = 'Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter'


# --- control panel ----------------------------------------------------------
def control_panel():
    bstsync = W('QGroupBox', 'gbCH1_3', (10, 215, 301, 121), title='BSTSYNC', minimumSize=(0, 121), children=[
        W('QLabel', 'lbDIR_5', (-10, 41, 309, 71), font=10, accessibleName='',
          styleSheet='image: url(:/board/images/dir_small.png)', text=''),
        W('CustomControls::LineEdit', 'leBSTFREQL561', (130, 66, 63, 22), minimumSize=(63, 0),
          accessibleName='BSTFREQL561', maxLength=7),
        W('CustomControls::LineEdit', 'leBSTDUTYL561', (130, 90, 63, 22), minimumSize=(63, 0),
          accessibleName='BSTDUTYL561', maxLength=5),
        label('lbFreq0_3', 'Freq [Hz]', (77, 66, 51, 21)),
        label('lbDuty0_3', 'Duty [%]', (78, 90, 51, 21)),
        W('CustomControls::PushButton', 'pbBSTSYNCFREQ', (7, 66, 61, 22), accessibleName='setBSTFREQ()',
          text='Set Freq '),
        W('CustomControls::PushButton', 'pbBSTSYNCDUTY', (7, 90, 61, 22), accessibleName='setBSTDUTY()',
          text='Set Duty'),
        W('QLabel', 'lbBSTCLK', (251, 65, 31, 31), styleSheet='image: url(:/board/images/img_signal_low.png)',
          text='', alignment='Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter'),
        W('CustomControls::CheckBox', 'cbBSTSYNCL561', (10, 25, 70, 17), accessibleName='BSTSYNCL561',
          text='BSTSYNC'),
    ])
    info = W('QGroupBox', 'gpInfo', (10, 680, 281, 141), title='Info', layout=L('QVBoxLayout', 'verticalLayout_92', [
        S(20, 40, 'Minimum', 'Expanding'),
        label('lbRelease', 'Release:'), label('lbBoard', 'Board:'), label('lbPhase', 'Phase:'),
        label('lbDevice', 'Device:'), label('lbManufactured', 'Manufactured date:'),
        label('lbUpdate', 'Last update: '),
    ]))
    crc = W('QGroupBox', 'groupBox', (10, 120, 291, 51), title='CRC Error reporting', children=[
        W('QCheckBox', 'cbCRC', (10, 20, 281, 17), text='Enable popup warning on CRC Error'),
    ])
    page = tab(W('QWidget', 'gbControlPanelPage1', children=[
        W('QLabel', 'label_96', (20, 0, 261, 91), pixmap=':/board/images/corvane_logo.png', scaledContents=True,
          alignment='Qt::AlignCenter', text=''),
        bstsync, info, crc,
    ]), 'Control Panel')
    return W('QTabWidget', 'gbControlPanel', sizePolicy=('Fixed', 'Expanding'), minimumSize=(310, 0),
             styleSheet=PANEL_STYLE, children=[page])


# --- application tab ----------------------------------------------------------
def loss_grid(grid, rows):
    items = []
    for r, (lab, text, ed, unit) in enumerate(rows):
        items.append((r, 0, label(lab, text, maximumSize=(50, 16777215), alignment='Qt::AlignCenter')))
        items.append((r, 1, W('QLineEdit', ed, maximumSize=(70, 16777215), readOnly=True)))
        items.append((r, 2, label(unit, 'mW')))
    return L('QGridLayout', grid, items)


def application():
    phase = lambda group, title, outer, spacer, inner, rows: W(
        'QGroupBox', group, title=title, layout=L('QGridLayout', outer, [
            (0, 0, S(spacer, 13, 'Minimum', 'Minimum')), (1, 0, loss_grid(inner, rows))]))
    phase1 = phase('gbLosses1_2', 'PHASE 1', 'gridLayout_4', 20, 'gridLayout_15', [
        ('lbInductor_8', 'Inductor', 'leIndLoss1L561', 'lbmW_17'),
        ('lbRSense_4', 'R Sense', 'leRSensLoss1L561', 'lbmW_18'),
        ('lbDiode_7', 'Diode', 'leDiodeLoss1L561', 'lbmW_19'),
        ('lbDiode_8', 'MOSFET', 'leMOSFETLoss1L561', 'lbmW_20')])
    phase2 = phase('gbLosses2_2', 'PHASE 2', 'gridLayout_2', 40, 'gridLayout_16', [
        ('lbInductor_9', 'Inductor', 'leIndLoss2L561', 'lbmW_24'),
        ('lbRSense_5', 'R Sense', 'leRSensLoss2L561', 'lbmW_21'),
        ('lbDiode_9', 'Diode', 'leDiodeLoss2L561', 'lbmW_22'),
        ('lbDiode_10', 'MOSFET', 'leMOSFETLoss2L561', 'lbmW_23')])
    totals = []
    for r, (lab, text, ed, cls, unit, utext) in enumerate([
            ('lbInductor_11', 'BOOSTER EXT. CIRCUIT OVERALL TOTAL LOSS ', 'leExtTotalLossL561', 'QLineEdit', 'lbmW_29', 'W'),
            ('lbInductor_12', 'DEVICE OVERALL TOTAL LOSSES', 'leDevTotalLossL561', 'QLineEdit', 'lbmW_30', 'W'),
            ('lbInductor_13', 'TOTAL BOOSTER STAGE LOSSES ', 'leTotalLossL561', 'CustomControls::LineEdit', 'lbmW_31', 'W'),
            ('lbInductor_14', 'BOOSTER STAGE EFFICIENCY', 'leEfficiencyL561', 'CustomControls::LineEdit', 'lbmW_32', '%')]):
        totals += [(r, 0, label(lab, text)), (r, 1, W(cls, ed, readOnly=True)), (r, 2, label(unit, utext))]
    losses = W('QGroupBox', 'gbLosses', (530, 460, 417, 301), title='Power Losses',
               layout=L('QVBoxLayout', 'verticalLayout_6', [
                   S(20, 13, 'Minimum', 'Minimum'),
                   L('QHBoxLayout', 'horizontalLayout_184', [
                       label('lbTotalOutPower_4', 'Total Booster Power'),
                       W('QSlider', 'hsTotalOutPowerL561', maximum=200, value=84,
                         orientation=('enum', 'Qt::Horizontal')),
                       W('QLineEdit', 'leTotalOutPowerL561', text='84', cursorPosition=2),
                       label('lbTotalOutPower_3', 'W')]),
                   L('QHBoxLayout', 'horizontalLayout_185', [phase1, phase2]),
                   L('QGridLayout', 'gridLayout_7', totals)]))
    source = W('QGroupBox', 'groupBox_9', (150, 265, 211, 101), title='BSTSRC', styleSheet='', children=[
        W('QFrame', 'frameBSTSRC', (0, 20, 221, 51), frameShape=('enum', 'QFrame::StyledPanel'),
          frameShadow=('enum', 'QFrame::Raised'), children=[
              label('label_131', 'External', (40, 15, 61, 20), alignment=CENTER_LEFT),
              label('label_132', 'Internal', (40, 0, 61, 20), alignment=CENTER_LEFT),
              label('label_133', 'Auto', (40, 30, 61, 20), alignment=CENTER_LEFT),
              combo('cmBSTSRCFREQ', 'BST_SRC_FREQ', (90, 0, 111, 22)),
              W('CustomControls::Switch', 'switch_BSTSRC', (0, 10, 31, 31), focusPolicy=('enum', 'Qt::StrongFocus'),
                accessibleName='Var_BSTSRC_2L561', styleSheet='', text='type=[/-3],mirrorX=0, mirrorY=1')]),
        W('CustomControls::CheckBox', 'cb_BSTSRC_1', (10, 75, 201, 17), accessibleName='Var_BSTSRC_1L561',
          text='Booster clock enable'),
        W('QFrame', 'line_3', (0, 70, 220, 3), frameShape=('enum', 'QFrame::HLine'),
          frameShadow=('enum', 'QFrame::Sunken')),
    ])
    settings = W('QGroupBox', 'groupBox_6', (700, 50, 251, 231), title='Booster settings', styleSheet=SETTINGS_STYLE,
                 children=[
                     label('label_89', 'Booster Voltage', (0, 20, 131, 23), alignment='Qt::AlignCenter'),
                     W('CustomControls::Dial', 'dialVBOOST', (0, 40, 131, 100), accessibleName=MAP % 'BST_VSETPOINT',
                       maximum=127, invertedAppearance=False, notchesVisible=True),
                     label('label_91', 'V', (110, 140, 16, 21)),
                     W('QLineEdit', 'leVBSTSET', (50, 140, 51, 20), accessibleName='Boost voltage set', text='0',
                       readOnly=True),
                     label('label_92', 'Set', (10, 140, 31, 21)),
                     W('QLineEdit', 'leVBSTV', (50, 170, 51, 20), accessibleName='Actual boost voltage', text='0',
                       readOnly=True),
                     label('label_93', 'V', (110, 170, 16, 21)),
                     label('label_94', 'Actual', (10, 170, 31, 21)),
                     W('CustomControls::CheckBox', 'cbBST2EN', (140, 60, 111, 17), accessibleName=MAP % 'BST2_EN',
                       text='Phase 2 Enable'),
                     W('CustomControls::CheckBox', 'cbBST1EN', (140, 38, 111, 17), accessibleName=MAP % 'BST1_EN',
                       text='Phase 1 Enable'),
                     W('QPushButton', 'pbReadVBOOST', (30, 200, 81, 23), text='Read'),
                     W('QFrame', 'line_4', (130, 5, 3, 255), frameShape=('enum', 'QFrame::VLine'),
                       frameShadow=('enum', 'QFrame::Sunken')),
                     label('label_95', 'Booster Phases', (130, 10, 121, 23), alignment='Qt::AlignCenter'),
                     label('label_90', 'Booster Softstart', (130, 100, 121, 20), alignment='Qt::AlignCenter'),
                     combo('cmBSTSOFTSTART', 'BST_SOFTSTART', (135, 120, 111, 20)),
                     W('QFrame', 'line_5', (130, 90, 120, 3), frameShape=('enum', 'QFrame::HLine'),
                       frameShadow=('enum', 'QFrame::Sunken')),
                 ])
    real = lambda name, geom: W('CustomControls::RealEdit', name, geom, maximumSize=(25, 16777215), text='10')
    parts = [
        label('lbRange0_12', 'Rsense 1', (160, 150, 61, 21), alignment=CENTER_LEFT),
        real('leR1', (160, 170, 25, 20)),
        label('lbRange0_14', 'mΩ', (190, 170, 31, 21), alignment=CENTER_LEFT),
        label('lbRange0_16', 'Rsense 2', (420, 150, 61, 21), alignment=CENTER_LEFT),
        label('lbRange0_15', 'mΩ', (450, 170, 31, 21), alignment=CENTER_LEFT),
        real('leR2', (420, 170, 25, 20)),
        label('lbRange0_10', 'L2', (290, 0, 21, 22)),
        real('leBSTL2', (310, 0, 25, 20)),
        label('lbUnitHenry_4', 'μH', (340, 0, 31, 22)),
        label('lbUnitHenry_3', 'μH', (230, 75, 31, 22)),
        real('leBSTL1', (200, 75, 25, 20)),
        label('lbRange0_9', 'L1', (180, 75, 21, 22)),
    ]
    return tab(W('QWidget', 'tab_1', children=[
        W('QLabel', 'Background', (0, 0, 1261, 1121), sizePolicy=('Expanding', 'Expanding'), text='',
          styleSheet='background-image: url(:/board/images/boost_561.png);\nbackground-repeat: no-repeat;'),
        losses, source, settings] + parts), 'Application')


# --- register tabs ------------------------------------------------------------
def group(name, title, layout, **props):
    return W('QGroupBox', name, title=title, layout=layout, **props)


def field_label(name, field, bits):
    return label(name, f'{field} [{bits}]')


def vbuttons(name, *buttons):
    return L('QVBoxLayout', name, list(buttons))


def control_registers():
    threshold = lambda n, lab, hl, vl, frm, addr, extra: group(
        f'gbREG0{"E" if n == 1 else "F"}', f'REG 0x0{"E" if n == 1 else "F"}', L('QHBoxLayout', hl, [
            L('QFormLayout', frm, [
                (0, 0, field_label(lab[0], f'BST{n}_VLIM_THR', '7:0')),
                (0, 1, L('QHBoxLayout', extra, [
                    W('CustomControls::SpinBox', f'sbBST{n}_VLIM_THR', sizePolicy=EXP_FIXED, minimumSize=(0, 0),
                      accessibleName=MAP % f'BST{n}_VLIM_THR', maximum=255),
                    W('QLineEdit', f'leBST{n}_VLIM_THR_V')])),
                (1, 0, field_label(lab[1], f'BST{n}_COMP_DIV', '2:0')),
                (1, 1, combo(f'cmBST{n}_COMP_DIV', f'BST{n}_COMP_DIV')),
                (2, 0, field_label(lab[2], f'BST{n}_SLP_CTRL', '2:0')),
                (2, 1, combo(f'cmBST{n}_SLP_CTRL', f'BST{n}_SLP_CTRL', sizePolicy=EXP_FIXED))]),
            vbuttons(vl, read(f'pbRead_{addr}', addr), write(f'pbWrite_{addr}', addr))]),
        **({'minimumSize': (0, 0)} if n == 1 else {}))
    reg0e = threshold(1, ('label_26', 'label_27', 'label_28'), 'horizontalLayout_7', 'verticalLayout_19', 'formLayout',
                      14, 'horizontalLayout_5')
    reg0f = threshold(2, ('label_29', 'label_30', 'label_31'), 'horizontalLayout_8', 'verticalLayout_22',
                      'formLayout_2', 15, 'horizontalLayout_6')
    rows11 = [('label_32', 'cmBST_SRC', 'BST_SRC', '1:0'), ('label_33', 'cmBST_SRC_FREQ', 'BST_SRC_FREQ', '4:0'),
              ('label_34', 'cmBST_MIN_TOFF', 'BST_MIN_TOFF', '2:0'), ('label_35', 'cmBST_MIN_TON', 'BST_MIN_TON', '1:0'),
              ('label_36', 'cmBST_OTA_GAIN', 'BST_OTA_GAIN', '1:0')]
    form11 = []
    for r, (lab, box, fld, bits) in enumerate(rows11):
        form11 += [(r, 0, field_label(lab, fld, bits)), (r, 1, combo(box, fld, sizePolicy=EXP_FIXED))]
    reg11 = group('gbREG11', 'REG 0x11', L('QHBoxLayout', 'horizontalLayout_11', [
        L('QFormLayout', 'formLayout_3', form11),
        L('QVBoxLayout', 'verticalLayout_23', [
            L('QHBoxLayout', 'horizontalLayout_51', [
                field_label('label_37', 'VDRV_UV_THR', '2:0'),
                combo('cmVDRV_UV_THR', 'VDRV_UV_THR', sizePolicy=EXP_FIXED)]),
            check('cbBST_SRC_INV', 'BST_SRC_INV'), check('cbVDRV_UV_RCVR', 'VDRV_UV_RCVR'),
            check('cbBST_SRC_DIV', 'BST_SRC_DIV'), check('cbBST_ILIM_FMASK', 'BST_ILIM_FMASK'),
            L('QHBoxLayout', 'horizontalLayout_53', [read('pbRead_17', 17), write('pbWrite_17', 17)])])]),
        minimumSize=(0, 0))
    reg12 = group('gbREG12', 'REG 0x12', L('QHBoxLayout', 'horizontalLayout_12', [
        L('QFormLayout', 'formLayout_4', [
            (0, 0, field_label('label_38', 'BST_VSETPOINT', '6:0')),
            (0, 1, L('QHBoxLayout', 'horizontalLayout_10', [
                W('CustomControls::SpinBox', 'sbBST_VSETPOINT', sizePolicy=EXP_FIXED, minimumSize=(80, 0),
                  accessibleName=MAP % 'BST_VSETPOINT', maximum=127),
                W('QLineEdit', 'leBST_VSETPOINT_V')])),
            (1, 0, field_label('label_39', 'BST_OV_SD', '2:0')), (1, 1, combo('cmBST_OV_SD', 'BST_OV_SD')),
            (2, 0, field_label('label_40', 'BST_OV_REACT', '1:0')), (2, 1, edit('leBST_OV_REACT', 'BST_OV_REACT')),
            (3, 0, field_label('label_41', 'BST_SOFTSTART', '2:0')),
            (3, 1, combo('cmBST_SOFTSTART', 'BST_SOFTSTART')),
            (4, 0, field_label('label_42', 'BST_SKCL_THR', '1:0')), (4, 1, edit('leBST_SKCL_THR', 'BST_SKCL_THR'))]),
        L('QVBoxLayout', 'verticalLayout_26', [
            check('cbBST1_EN', 'BST1_EN'), check('cbBST2_EN', 'BST2_EN'),
            check('cbBST_SOFTSTART_UV', 'BST_SOFTSTART_UV'), read('pbRead_18', 18), write('pbWrite_18', 18)])]))
    reg13 = group('gbREG1C_2', 'REG 0x13', L('QHBoxLayout', 'horizontalLayout_19', [
        label('label_50', 'BST_FBFAIL_MASK[2:0]'),
        combo('cmBST_FBFAIL_MASK', 'BST_FBFAIL_MASK', sizePolicy=EXP_FIXED),
        L('QHBoxLayout', 'horizontalLayout_18', [read('pbRead_30', 19), write('pbWrite_30', 19)])]))
    reg1d = group('gbREG1D', 'REG 0x1D', L('QHBoxLayout', 'horizontalLayout_80', [
        L('QVBoxLayout', 'verticalLayout_35', [
            L('QHBoxLayout', 'horizontalLayout_79', [
                L('QHBoxLayout', 'horizontalLayout_76', [
                    field_label('label_48', 'FSO_WDG_ENA', '1:0'),
                    combo('cmFSO_WDG_ENA', 'FSO_WDG_ENA', sizePolicy=EXP_FIXED)]),
                L('QHBoxLayout', 'horizontalLayout_77', [
                    field_label('label_49', 'FSO_WDG_CFG', '1:0'),
                    combo('cmFSO_WDG_CFG', 'FSO_WDG_CFG', sizePolicy=EXP_FIXED)])]),
            L('QHBoxLayout', 'horizontalLayout_78', [
                check('cbSWRESET', 'SWRESET'), check('cbFSO_ENTER', 'FSO_ENTER'), check('cbFSO_EXIT', 'FSO_EXIT'),
                check('cbBST_FAIL_OUT', 'BST_FAIL_OUT')])]),
        vbuttons('verticalLayout_34', read('pbRead_29', 29), write('pbWrite_29', 29))]))
    reg1c = group('gbREG1C', 'REG 0x1C', L('QHBoxLayout', 'horizontalLayout_15', [
        L('QFormLayout', 'formLayout_5', [
            (0, 0, field_label('label_46', 'EEPROM_CTRL', '3:0')), (0, 1, edit('leEEPROM_CTRL', 'EEPROM_CTRL')),
            (1, 0, field_label('label_47', 'EEPROM_ADDRESS', '3:0')),
            (1, 1, edit('leEEPROM_ADDRESS', 'EEPROM_ADDRESS'))]),
        vbuttons('verticalLayout_33', read('pbRead_28', 28), write('pbWrite_28', 28))]))
    reg3e = group('gbREG3E', 'REG 0x3E', L('QHBoxLayout', 'horizontalLayout_162', [
        field_label('label_118', 'EEPROM_DATA_READ', '19:0'), edit('leEEPROM_DATA_READ_2', 'EEPROM_DATA_READ'),
        read('pbRead_64', 62)]))
    reg1b = group('gbREG1B', 'REG 0x1B', L('QHBoxLayout', 'horizontalLayout_71', [
        L('QVBoxLayout', 'verticalLayout_30', [L('QHBoxLayout', 'horizontalLayout_72', [
            field_label('label_45', 'EEPROM_DATA_WRITE', '19:0'), edit('leEEPROM_DATA_WRITE', 'EEPROM_DATA_WRITE')])]),
        vbuttons('verticalLayout_31', read('pbRead_27', 27), write('pbWrite_27', 27))]))
    reg1a = group('gbREG1A', 'REG 0x1A', L('QHBoxLayout', 'horizontalLayout_14', [
        L('QFormLayout', 'formLayout_6', [
            (0, 0, field_label('label_43', 'THERMAL_WARNING_THR', '8:0')),
            (0, 1, edit('leTHERMAL_WARNING_THR', 'THERMAL_WARNING_THR')),
            (1, 0, field_label('label_44', 'OSC_CAL', '4:0')), (1, 1, edit('leOSC_CAL', 'OSC_CAL'))]),
        vbuttons('verticalLayout_28', read('pbRead_26', 26), write('pbWrite_26', 26))]))
    control_list = '14;15;17;18;26;27;28;29'
    all_buttons = L('QGridLayout', 'gridLayout_8', [
        (0, 0, S(40, 20, 'Expanding', 'Minimum')),
        (0, 1, W('CustomControls::PushButton', 'pbReadAllConfig1', minimumSize=(250, 0),
                 accessibleName=f'Read({control_list})', text='Read all')),
        (0, 2, W('CustomControls::PushButton', 'pbWriteAllConfig1', minimumSize=(250, 0),
                 accessibleName=f'Write({control_list})', text='Write all')),
        (0, 3, S(40, 20, 'Expanding', 'Minimum')),
        (1, 0, 4, W('QFrame', 'line', frameShape=('enum', 'QFrame::HLine'), frameShadow=('enum', 'QFrame::Sunken'))),
        (2, 1, button('pbRead4EEPROM', 'ReadEE', 'Load from External EEPROM')),
        (2, 2, button('pbWrite2EEPROM', 'WriteEE', 'Save to External EEPROM')),
    ])
    return tab(W('QWidget', 'tab_2', layout=L('QVBoxLayout', 'verticalLayout', [
        L('QGridLayout', 'gridLayout_9', [(0, 0, reg0e), (0, 1, reg0f), (1, 0, reg11), (1, 1, reg12)]),
        reg13, reg1d, L('QHBoxLayout', 'horizontalLayout_16', [reg1c, reg3e, reg1b]), reg1a, all_buttons,
        S(20, 144, 'Minimum', 'Expanding')])), 'Control registers')


def plain_check(name, field, **props):
    return check(name, field, styleSheet='', **props)


def status_registers():
    reg20 = group('groupBox_10', 'REG 0x20', L('QVBoxLayout', 'verticalLayout_5', [
        L('QHBoxLayout', 'horizontalLayout_4', [
            L('QVBoxLayout', 'verticalLayout_3', [plain_check('cbHWR_2', 'HWR'), plain_check('cbFSO_2', 'FSO'),
                                                  plain_check('cbTW_2', 'TW'), plain_check('cbTSD', 'TSD')]),
            L('QVBoxLayout', 'verticalLayout_4', [plain_check('cbCMD_REJECT', 'CMD_REJECT'),
                                                  plain_check('cbSPIERR_2', 'SPIERR'),
                                                  plain_check('cbEEPROMERR', 'EEPROMERR'),
                                                  plain_check('cbTRIMERR', 'TRIMERR')])]),
        L('QHBoxLayout', 'horizontalLayout_2', [field_label('label_87', 'FRAME_CNT', '3:0'),
                                                edit('leFRAME_CNT', 'FRAME_CNT')]),
        read('pbRead_32', 32)]), minimumSize=(475, 0), styleSheet=PAD10)
    reg36 = group('gbREG36', 'REG 0x36', L('QVBoxLayout', 'verticalLayout_83', [
        L('QHBoxLayout', 'horizontalLayout_130', [
            L('QVBoxLayout', 'verticalLayout_79', [
                check('cbBST1_RUNNING', 'BST1_RUNNING', layoutDirection=('enum', 'Qt::LeftToRight'), styleSheet=''),
                L('QHBoxLayout', 'horizontalLayout_129', [field_label('label_77', 'BST1_REGSTATUS', '1:0'),
                                                          edit('leBST1_REGSTATUS', 'BST1_REGSTATUS')])]),
            L('QVBoxLayout', 'verticalLayout_80', [
                check('cbBST2_RUNNING', 'BST2_RUNNING'),
                L('QHBoxLayout', 'horizontalLayout_128', [field_label('label_78', 'BST2_REGSTATUS', '1:0'),
                                                          edit('leBST2_REGSTATUS', 'BST2_REGSTATUS')])])]),
        L('QHBoxLayout', 'horizontalLayout_131', [
            L('QVBoxLayout', 'verticalLayout_81', [plain_check('cbVDRV_UV', 'VDRV_UV'),
                                                   check('cbBST_OSCFAIL', 'BST_OSCFAIL'),
                                                   check('cbBST_FBFAIL', 'BST_FBFAIL')]),
            L('QVBoxLayout', 'verticalLayout_82', [check('cbBST_OV', 'BST_OV'), check('cbBST_SKCL', 'BST_SKCL'),
                                                   check('cbBST_SYNCFAIL', 'BST_SYNCFAIL')])]),
        read('pbRead_54', 54)]), styleSheet=PAD10)
    reg37 = group('gbREG37', 'REG 0x37', L('QHBoxLayout', 'horizontalLayout_132', [
        field_label('label_79', 'VBST', '8:0'), edit('leVBST', 'VBST'), W('QLineEdit', 'leVBST_V'),
        read('pbRead_55', 55)]), minimumSize=(475, 0))
    reg3c = group('gbREG3C', 'REG 0x3C', L('QHBoxLayout', 'horizontalLayout', [
        L('QGridLayout', 'gridLayout_11', [
            (0, 0, field_label('label_82', 'VTEMP', '8:0')), (0, 1, edit('leVTEMP', 'VTEMP')),
            (0, 2, W('QLineEdit', 'leVTEMP_degC', accessibleName=MAP % 'VTEMP')),
            (1, 0, field_label('label_83', 'VDRV', '8:0')), (1, 1, edit('leVDRV', 'VDRV')),
            (1, 2, W('QLineEdit', 'leVDRV_V'))]),
        read('pbRead_60', 60)]))
    reg3b = group('gbREG3B', 'REG 0x3B', L('QVBoxLayout', 'verticalLayout_7', [
        L('QGridLayout', 'gridLayout_10', [
            (0, 0, field_label('label_80', 'VINT', '8:0')), (0, 1, edit('leVINT', 'VINT')),
            (0, 2, W('QLineEdit', 'leVINT_V')),
            (1, 0, field_label('label_81', 'VCC', '8:0')), (1, 1, edit('leVCC', 'VCC')),
            (1, 2, W('QLineEdit', 'leVCC_V'))]),
        read('pbRead_59', 59)]))
    reg3f = group('gbREG3F', 'REG 0x3F', L('QHBoxLayout', 'horizontalLayout_143', [
        L('QVBoxLayout', 'verticalLayout_89', [
            L('QHBoxLayout', 'horizontalLayout_142', [field_label('label_86', 'REVID', '12:0'),
                                                      edit('leREVID', 'REVID')]),
            L('QHBoxLayout', 'horizontalLayout_141', [
                L('QVBoxLayout', 'verticalLayout_87', [check('cbEEPROM_BUSY', 'EEPROM_BUSY'),
                                                       check('cbEEPROM_READFAIL', 'EEPROM_READFAIL')]),
                L('QVBoxLayout', 'verticalLayout_86', [check('cbEEPROM_WRITEFAIL', 'EEPROM_WRITEFAIL'),
                                                       check('cbEEPROM_LOCK_CUST', 'EEPROM_LOCK_CUST')])])]),
        vbuttons('verticalLayout_88', read('pbRead_63', 63))]), minimumSize=(475, 0))
    reg3d = group('gbREG3D', 'REG 0x3D', L('QHBoxLayout', 'horizontalLayout_139', [
        field_label('label_84', 'CSB_DUR', '19:0'), edit('leCSB_DUR', 'CSB_DUR'), read('pbRead_61', 61)]))
    return tab(W('QWidget', 'tab_3', layout=L('QVBoxLayout', 'verticalLayout_8', [
        L('QHBoxLayout', 'horizontalLayout_3', [reg20, reg36]),
        L('QHBoxLayout', 'horizontalLayout_13', [L('QVBoxLayout', 'verticalLayout_2', [reg37, reg3c]), reg3b]),
        L('QHBoxLayout', 'horizontalLayout_17', [reg3f, reg3d]),
        L('QHBoxLayout', 'horizontalLayout_9', [
            S(40, 20, 'Expanding', 'Minimum'),
            W('CustomControls::PushButton', 'pbReadAllStatus2', minimumSize=(350, 0),
              accessibleName='Read(32;54;55;59;60;61;62;63)', text='Read all'),
            S(40, 20, 'Expanding', 'Minimum')]),
        S(20, 303, 'Minimum', 'Expanding')])), 'Status registers')


def internal_eeprom():
    return tab(W('QWidget', 'tab_4', layout=L('QGridLayout', 'gridLayout_3', [
        (0, 0, W('QGroupBox', 'gb_inteprom', title='Internal EEPROM',
                 styleSheet='QGroupBox{\n\tpadding-top: 20px;\n\tpadding-bottom: 5px;\n}',
                 layout=L('QGridLayout', 'gridLayout', [], margins=(10, 40, 10, 10)))),
        (1, 0, W('CustomControls::RegisterBox', 'sc_regbox', widgetResizable=True, children=[
            W('QWidget', 'scrollAreaWidgetContents', (0, 0, 769, 649))])),
        (1, 1, S(180, 20, 'Preferred', 'Minimum'))])), 'Int. EEPROM')


def frame_response():
    # A screen reader hears what each read-out shows; each binds its field
    # of the response by its binding.
    def named(what, field):
        return {'accessibleName': f'{what}, last SPI response', 'binding': f'SPI_OUT_RD_TL561[{field}]'}
    flag = lambda name, field: W('CustomControls::CheckBox', name, enabled=True, **named(field, field),
                                 styleSheet=BLACK, text=field)
    return W('QGroupBox', 'gbSpiFrameRes', title='SPI frame response of read or write command', minimumSize=(0, 0),
             layout=L('QHBoxLayout', 'horizontalLayout_61', [
                 flag('cbSPIERR', 'SPIERR'), flag('cbHWR', 'HWR'), flag('cbTW', 'TW'), flag('cbFSO', 'FSO'),
                 flag('cbBSTERR', 'BSTERR'),
                 W('QFrame', 'line_6', frameShape=('enum', 'QFrame::VLine'), frameShadow=('enum', 'QFrame::Sunken')),
                 label('lbDATA', 'Data[20:0]'),
                 W('CustomControls::LineEdit', 'leDATA', enabled=True, minimumSize=(255, 0), readOnly=False,
                   **named('DATA', 'READ_DATA')),
                 label('lbSPIChannel', 'SPI'),
                 W('QLineEdit', 'leSPIChannel', enabled=False, text='0', readOnly=True, accessibleName='SPI channel'),
                 label('lbEEPROMChannel', 'EEPROM'),
                 W('QLineEdit', 'leEEPROMChannel', enabled=False, text='0', readOnly=True,
                   accessibleName='EEPROM channel')]))


def form(cls, title_name):
    tabs = W('QTabWidget', 'tabWindow', styleSheet=TABS_STYLE, currentIndex=1,
             children=[application(), control_registers(), status_registers(), internal_eeprom()])
    root = W('QWidget', cls, (0, 0, 1315, 877), windowTitle='Form', styleSheet=CHECKBOX_STYLE,
             layout=L('QHBoxLayout', 'horizontalLayout_60', [
                 control_panel(), L('QVBoxLayout', 'verticalLayout_25', [tabs, frame_response()])]))
    customs = [('LineEdit', 'QLineEdit', 'LineEdit'), ('RealEdit', 'QLineEdit', 'RealEdit'),
               ('PushButton', 'QPushButton', 'PushButton'), ('CheckBox', 'QCheckBox', 'CheckBox'),
               ('ComboBox', 'QComboBox', 'ComboBox'), ('SpinBox', 'QSpinBox', 'SpinBox'), ('Dial', 'QDial', 'Dial'),
               ('Switch', 'QLabel', 'Switch'), ('RegisterBox', 'QScrollArea', 'RegisterBox')]
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>%s</class>\n' % cls
    out += widget_xml(root, 1)
    out += ' <customwidgets>\n'
    for name, base, header in customs:
        out += (f'  <customwidget>\n   <class>CustomControls::{name}</class>\n   <extends>{base}</extends>\n'
                f'   <header>controls/{header}.h</header>\n')
        if name == 'RegisterBox':
            out += '   <container>1</container>\n'
        out += '  </customwidget>\n'
    out += ' </customwidgets>\n <resources/>\n <connections/>\n</ui>\n'
    return out


if __name__ == '__main__':
    target = sys.argv[1] if len(sys.argv) > 1 else 'forms/SpiL561.ui'
    with open(target, 'w', encoding='utf-8') as f:
        f.write(form('SpiL561', 'Form'))
