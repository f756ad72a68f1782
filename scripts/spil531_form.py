#!/usr/bin/env python3
"""Writes the four pages of forms/SpiL531.ui's tab widget in place: the
"Application" page (tab_4) and the three register pages (tab, tab_2, tab_3),
leaving the rest of the form as it is. Run from the source root:
python3 scripts/spil531_form.py

A register field widget is named after what it binds: kind prefix ("le",
"cb", "cm"), register name, "_", then the bit or the upper and lower bit
("leREG01L531_7_0" binds REG01L531[7:0]); a register button names its
command ("pbSpiL531_ReadREG01L531" runs "ReadREG01L531")."""
import copy
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spil573_form import BLACK, W, emit, label, of_channel  # noqa: E402

FORM = 'forms/SpiL531.ui'


def channel_widgets(n):
    """The widgets of channel n (1 or 2) on the page's group box."""
    def pick(one, two):
        return one if n == 1 else two
    w = [
        W('QDial', f'dialPeak{n}', pick((370, 130, 81, 81), (365, 440, 81, 81)), maximum=255, singleStep=1, pageStep=1),
        label(pick('lbPEAK1', 'lbPEAK1_2'), pick((400, 120, 31, 16), (395, 430, 31, 16)), 'Peak'),
        label(pick('label_2', 'label_5'), pick((387, 200, 16, 16), (387, 510, 16, 16)), '0'),
        label(pick('label_3', 'label_4'), pick((420, 200, 21, 16), (420, 510, 21, 16)), '255'),
        label(pick('lbRange0_8', 'lbRange0_10'), pick((360, 226, 31, 21), (360, 536, 31, 21)), 'Range'),
    ]
    combo = W('QComboBox', f'cmRange{n}', pick((400, 226, 101, 22), (400, 536, 101, 22)))
    combo.items = ['0. 29 - 224 mA', '1. 57 - 448 mA', '2. 112 - 896 mA', '3. 225 - 1791 mA']
    w += [
        combo,
        label(pick('lbRange0', 'lbRange0_2'), pick((360, 250, 31, 21), (360, 560, 31, 21)), 'Range'),
        W('LineEdit', f'leRANGE{n}', pick((400, 250, 51, 20), (400, 560, 51, 20)), text='0', readOnly=True, **of_channel('Range', n, f'RANGE{n}')),
        label(pick('lbTHR1', 'lbTHR2'), pick((350, 270, 41, 21), (350, 580, 41, 21)), 'Treshold'),
        W('LineEdit', f'leTHR{n}', pick((400, 270, 51, 20), (400, 580, 51, 20)), text='0', readOnly=True, **of_channel('Threshold', n, f'THR{n}')),
        label(pick('lbRange0_6', 'lbRange0_5'), pick((520, 101, 31, 31), (520, 410, 31, 41)), 'Ripple'),
        W('QSlider', f'hsRIPPLE{n}', pick((560, 108, 81, 20), (560, 420, 81, 20)), maximum=31, orientation='Qt::Horizontal'),
        W('LineEdit', f'leRIPPLE{n}', pick((650, 100, 51, 21), (650, 410, 51, 21)), text='0'),
        W('RealEdit', f'leRIPPLE{n}Curr', pick((650, 120, 51, 21), (650, 430, 51, 21)), text='50', readOnly=True, **of_channel('Ripple', n, f'RIPPLE{n}Curr')),
        label(f'lbRIPPLEUnit{n}', pick((705, 120, 31, 21), (705, 430, 31, 21)), 'μs x V'),
        label(pick('lbRange0_7', 'lbRange0_9'), pick((252, 77, 16, 21), (252, 380, 16, 21)), f'L{n}'),
        W('RealEdit', f'leL{n}', pick((268, 77, 51, 20), (268, 380, 51, 20)), text='100'),
        label(pick('lbUnitHenry', 'lbUnitHenry_2'), pick((322, 75, 16, 21), (322, 380, 16, 21)), 'μH'),
        label(pick('lbConduction1', 'lbConduction1_2'), pick((125, 20, 91, 21), (120, 320, 91, 21)), 'Conduction losses'),
        W('RealEdit', f'leConduction{n}', pick((130, 40, 51, 20), (130, 340, 51, 20)), text='-', readOnly=True, **of_channel('Conduction losses', n, f'Conduction{n}')),
        label(pick('lbPower_2', 'lbPower_9'), pick((189, 38, 21, 21), (185, 340, 21, 21)), 'mW'),
        label(pick('lbSwitching', 'lbSwitching_2'), pick((130, 60, 81, 21), (127, 369, 81, 21)), 'Switching losses'),
        W('RealEdit', f'leSwitching{n}', pick((130, 80, 51, 20), (130, 386, 51, 20)), text='-', readOnly=True, **of_channel('Switching losses', n, f'Switching{n}')),
        label(pick('lbPower_3', 'lbPower_6'), pick((183, 78, 21, 21), (185, 385, 21, 21)), 'mW'),
        label(pick('lbInductor', 'lbInductor_2'), pick((210, 108, 41, 21), (215, 420, 41, 21)), 'Losses'),
        W('RealEdit', f'leInductor{n}', pick((250, 110, 51, 20), (255, 420, 51, 20)), text='-', readOnly=True, **of_channel('Inductor losses', n, f'Inductor{n}')),
        label(pick('lbPower_4', 'lbPower_7'), pick((310, 110, 21, 21), (310, 420, 21, 21)), 'mW'),
        label(pick('lbMOSFET', 'lbMOSFET_2'), pick((230, 150, 71, 21), (230, 450, 71, 21)), 'External loss'),
        W('RealEdit', f'leMOSFET{n}', pick((230, 170, 51, 20), (230, 470, 51, 20)), text='-', readOnly=True, **of_channel('External loss', n, f'MOSFET{n}')),
        label(pick('lbPower_5', 'lbPower_8'), pick((284, 169, 21, 21), (284, 469, 21, 21)), 'mW'),
        W('RealEdit', f'leVLED{n}L531', pick((441, 60, 51, 20), (431, 360, 51, 20)), text='-'),
        label(pick('lbUnitVolt_2', 'lbUnitVolt_3'), pick((494, 60, 20, 21), (484, 360, 20, 21)), 'V'),
        W('PushButton', f'pbSpiL531_adcVLED{n}', pick((440, 80, 61, 22), (430, 380, 61, 22)), text='Read ADC',
          command=f'adcVLED{n}', accessibleName=f'Read ADC: VLED{n}'),
        W('CheckBox', f'cbBUCKEN{n}L531', pick((190, 240, 91, 17), (190, 540, 91, 17)), text=f'BUCK{n}_EN'),
        W('QCustomPlot', f'plotCH{n}', pick((520, 150, 301, 131), (520, 460, 311, 131))),
    ]
    diag = W('QGroupBox', f'gbDIAGNOSTIC{n}', pick((520, 40, 301, 51), (520, 350, 311, 51)), title='Diagnostic')
    flags = pick([('LEDVAL', 14, 4, (10, 20, 61, 17)), ('OPENLED', 13, 5, (70, 20, 91, 17)),
                  ('SHORTLED', 13, 4, (140, 20, 101, 17)), ('OCLED', 13, 3, (220, 20, 81, 17))],
                 [('LEDVAL', 14, 3, (10, 20, 70, 17)), ('OPENLED', 13, 2, (80, 20, 91, 17)),
                  ('SHORTLED', 13, 1, (160, 20, 101, 17)), ('OCLED', 13, 0, (250, 20, 61, 17))])
    for text, reg, bit, rect in flags:
        diag.add(W('CheckBox', f'cbREG{reg}TOPL531_{bit}', rect, text=text, focusPolicy='Qt::NoFocus', readOut=True,
                   styleSheet=BLACK, accessibleName=f'{text}, channel {n}', binding=f'REG{reg}TOPL531[{bit}]'))
    w.append(diag)

    panel = W('QWidget', f'layoutWidget_{n}', pick((520, 290, 301, 48), (520, 600, 311, 48)))
    def result(what, name, text):
        return W('LineEdit', f'le{name}', None, text=text, readOnly=True, **of_channel(what, n, name))
    cells = [
        (0, 0, label(pick('lbIPEAK1', 'lbIPEAK2'), None, 'Ipeak')),
        (0, 1, result('Ipeak', f'IPEAK{n}L531', '29')),
        (0, 2, label(pick('lbIUnitCurrent', 'lbIUnitCurrent_4'), None, 'mA')),
        (0, 4, label(pick('lbIAVERAGE1', 'lbIAVERAGE_2'), None, 'Iaverage')),
        (0, 5, result('Iaverage', f'IAVERAGE{n}L531', '14')),
        (0, 6, label(pick('lbIUnitCurrent_3', 'lbIUnitCurrent_6'), None, 'mA')),
        (0, 7, None),
        (1, 0, label(pick('lbIRIPPLE1', 'lbIRIPPLE1_2'), None, 'Iripple')),
        (1, 1, result('Iripple', f'IRIPPLE{n}L531', '29')),
        (1, 2, label(pick('lbIUnitCurrent_2', 'lbIUnitCurrent_5'), None, 'mA')),
        (1, 3, None),
        (1, 4, label(pick('lbFREQ1', 'lbFREQ_2'), None, 'Frequency')),
        (1, 5, W('QLineEdit', f'leIFREQ{n}L531', None, text='-', readOnly=True,
                      accessibleName=f'Frequency of channel {n}')),
        (1, 6, label(pick('lbUnitHertz_3', 'lbUnitHertz'), None, 'kHz')),
    ]
    panel.layout = ('QGridLayout', pick('gridLayout', 'gridLayout_2'), cells, 0)
    w.append(panel)
    return w


def application_page():
    group = W('QGroupBox', 'gbCHANNEL1', (0, 10, 841, 691), title='')
    group.add(label('background', (0, -51, 841, 801), styleSheet='image: url(:/board/images/buckD_531.png)'))
    group.add(*channel_widgets(1), *channel_widgets(2))
    group.add(
        label('lbVBOOST', (230, 10, 41, 21), 'VBOOST'),
        W('RealEdit', 'leVBOOSTL531', (225, 30, 51, 20), text='-', accessibleName='VBOOST in V', binding='VBOOSTL531'),
        W('PushButton', 'pbSpiL531_adcVBOOST', (280, 30, 61, 22), text='Read ADC', command='adcVBOOST',
          accessibleName='Read ADC: VBOOST'),
        label('lbJunction', (20, 630, 71, 21), 'Temp Junction'),
        W('RealEdit', 'leJunctionL531', (90, 630, 51, 20), text='-', accessibleName='Junction temperature in °C',
          binding='JunctionL531'),
        label('lbUnitTemp', (145, 628, 21, 21), '°C'),
        W('PushButton', 'pbSpiL531_adcJunction', (170, 630, 61, 22), text='Read ADC', command='adcJunction',
          accessibleName='Read ADC: junction temperature'),
        W('PushButton', 'pbSpiL531_ReadREGTOP', (240, 659, 61, 21), text='Read', command='ReadREGTOP',
          accessibleName='Read status flags'))
    for text, bit, rect in [('TW', 0, (310, 653, 70, 31)), ('TSD', 1, (360, 653, 70, 31)),
                            ('SPIERR', 2, (410, 653, 61, 31)), ('HWR', 5, (478, 653, 41, 31))]:
        group.add(W('CheckBox', f'cbREG14TOPL531_{bit}', rect, text=text, focusPolicy='Qt::NoFocus', readOut=True,
                    styleSheet=BLACK))
    return W('QWidget', 'tab_4').add(group)


# --- the register pages ----------------------------------------------------------

class Box:
    """A layout: a row ("QHBoxLayout"), a column ("QVBoxLayout") or a grid
    ("QGridLayout", items as (row, column, item)). Items are widgets, boxes
    or stretches (None)."""
    counts = {}

    def __init__(self, cls, items, margins=None):
        kind = {'QHBoxLayout': 'horizontalLayout', 'QVBoxLayout': 'verticalLayout', 'QGridLayout': 'gridLayout'}[cls]
        self.cls, self.items, self.margins = cls, list(items), margins
        self.name = numbered(kind)


def numbered(kind):
    # The Application page's grids are "gridLayout" and "gridLayout_2".
    Box.counts[kind] = Box.counts.get(kind, 2) + 1
    return f'{kind}_{Box.counts[kind]}'


def row(*items):
    return Box('QHBoxLayout', items)


def column(*items):
    return Box('QVBoxLayout', items)


def grid(*cells):
    return Box('QGridLayout', cells)


def emit_item(item, out, indent, vertical):
    pad = ' ' * indent
    if item is None:
        kind = 'verticalSpacer' if vertical else 'horizontalSpacer'
        orientation, size = ('Qt::Vertical', (20, 40)) if vertical else ('Qt::Horizontal', (40, 20))
        out.append(f'{pad}<spacer name="{numbered(kind)}"><property name="orientation"><enum>{orientation}</enum></property>'
                   f'<property name="sizeHint" stdset="0"><size><width>{size[0]}</width><height>{size[1]}</height></size></property></spacer>')
    elif isinstance(item, Box):
        emit_box(item, out, indent)
    else:
        emit_widget(item, out, indent)


def emit_box(box, out, indent):
    pad = ' ' * indent
    out.append(f'{pad}<layout class="{box.cls}" name="{box.name}">')
    if box.margins is not None:
        for side in ('left', 'top', 'right', 'bottom'):
            out.append(f'{pad} <property name="{side}Margin"><number>{box.margins}</number></property>')
    for entry in box.items:
        if box.cls == 'QGridLayout':
            r, c, item = entry
            out.append(f'{pad} <item row="{r}" column="{c}">')
        else:
            item = entry
            out.append(f'{pad} <item>')
        emit_item(item, out, indent + 2, box.cls == 'QVBoxLayout')
        out.append(f'{pad} </item>')
    out.append(f'{pad}</layout>')


def emit_widget(w, out, indent):
    """spil573_form.emit, also for widgets whose layout is a Box: the widget's
    own lines come from emit, its box and children go before its end tag."""
    if w.layout is not None and not isinstance(w.layout, Box):
        emit(w, out, indent)
        return
    bare = copy.copy(w)
    bare.layout, bare.children = None, []
    emit(bare, out, indent)
    end = out.pop()
    if w.layout:
        emit_box(w.layout, out, indent + 1)
    for c in w.children:
        emit_widget(c, out, indent + 1)
    out.append(end)


def reg(address):
    return f'REG{address:02X}L531'


def field(kind, address, high, low=None, rect=None, **props):
    """The field widget of bits high..low (one bit: low None) of a register.
    A line edit is as wide as a 10-bit value needs: the one-channel layout
    moves edits to fixed places beside the buttons."""
    bits = f'{high}' if low is None else f'{high}_{low}'
    cls = {'le': 'LineEdit', 'cb': 'CheckBox', 'cm': 'CustomControls::ComboBox'}[kind]
    if kind == 'le':
        props = {'maximumWidth': 56, **props}
    return W(cls, f'{kind}{reg(address)}_{bits}', rect, **props)


def flag(address, bit, text, rect=None, **props):
    return field('cb', address, bit, rect=rect, text=text, **props)


def combo(address, high, low, items):
    w = field('cm', address, high, low)
    w.items = items
    return w


def button(command, text, rect=None, **props):
    return W('PushButton', f'pbSpiL531_{command}', rect, text=text, **props)


# A group's buttons keep their width; the labels take what a row has over.
GROUP_BUTTON = {'maximumWidth': 80}


def register_button(kind, address, rect=None, **props):
    """A register's Read or Write: its command, and a name that says which
    register it reads or writes, where its text says only "Read"."""
    return W('PushButton', f'pbSpiL531_{kind}{reg(address)}', rect, command=f'{kind}{reg(address)}',
             accessibleName=f'{kind} REG{address:02X}', text=kind, **props)


def read(address, rect=None):
    return register_button('Read', address, rect, **({} if rect else GROUP_BUTTON))


def write(address):
    return register_button('Write', address, **GROUP_BUTTON)


def group(address, rect, box=None, *children):
    g = W('QGroupBox', f'gb{reg(address)}', rect, title=f'SPI Register 0x{address:02X}')
    g.layout = box
    return g.add(*children)


def lb(address, suffix, text):
    return label(f'lb{reg(address)}{suffix}', None, text)


LIST_A = ['0. FSO modes disabled, unprogrammed device', '1. FSO moded disabled, customer OTPs',
          '2. FSO after RSTB neg-edge enabled, safe values, SPI update disabled',
          '3. FSO after RSTB neg-edge enabled, safe values, SPI update enabled',
          '4. FSO after RSTB neg-edge enabled, customer OTPs, SPI update disabled',
          '5. FSO after RSTB neg-edge enabled, customer OTPs, SPI update enabled',
          '6. FSO (stand-alone) after POR or RSTB pos-edge enabled, customer OTPs, SPI update disabled',
          '7. FSO (stand-alone) after POR or RSTB pos-edge enabled, customer OTPs, SPI update enabled']
LIST_B = ['0. 70V', '1. 50V', '2. 40V', '3. 30V']
LIST_C = ['0. No operation', '1. OTP Refresh', '2. OTP Zap', '3. No Operation']


def two_rows(address, rect, first, second):
    """A control group of two rows: (label, edit) then "Read" and "Write"."""
    return group(address, rect, column(row(*first, read(address)), row(*second, write(address))))


def control_page():
    channel = lambda a, n: two_rows(
        a, (10, 70 + 90 * (a - 1), 321, 89),
        (lb(a, '_7_0', f'BUCK{n}_VTHR [7:0]'), field('le', a, 7, 0)),
        (lb(a, '_9_8', f'BUCK{n}_ISENS_THR [1:0]'), field('le', a, 9, 8)))
    groups = [
        group(0, (10, 10, 321, 56), row(lb(0, '', 'NOP [9:0]'), field('le', 0, 9, 0), read(0), write(0))),
        channel(1, 1),
        channel(2, 2),
        two_rows(3, (10, 250, 321, 89), (lb(3, '_9_5', 'BUCK1_TOFF [4:0]'), field('le', 3, 9, 5)),
                 (lb(3, '_4_0', 'BUCK2_TOFF [4:0]'), field('le', 3, 4, 0))),
        group(4, (10, 460, 671, 117), column(
            row(flag(4, 1, 'BUCK1_EN '), flag(4, 0, 'BUCK2_EN '), flag(4, 9, 'BUCK1_OFF_CMP_DIS '),
                flag(4, 8, 'BUCK2_OFF_CMP_DIS '), None, read(4)),
            row(lb(4, '_1', 'BUCK_OC_OCCMP_THR [1:0]'), field('le', 4, 6, 5), flag(4, 7, 'DRV_SLOW_EN '), write(4)),
            row(lb(4, '_2', 'FSO_MD [2:0]'), combo(4, 4, 2, LIST_A), None))),
        group(5, (10, 340, 321, 117), column(
            row(column(flag(5, 9, 'BUCK1_TSD_AUT_RCVR_EN '), flag(5, 8, 'BUCK2_TSD_AUT_RCVR_EN '), None), None,
                column(read(5), write(5))),
            row(lb(5, '', 'THERMAL_WARNING_THR[7:0]'), field('le', 5, 7, 0)))),
        two_rows(6, (340, 10, 341, 89), (flag(6, 9, 'VTEMP_OFF_COMP_ODD_PARITY'), None),
                 (lb(6, '', 'LED_SEL_DUR[8:0]'), field('le', 6, 8, 0))),
    ]
    for a, y, bits in [(7, 100, (2, 1, 0)), (8, 190, (5, 4, 3))]:
        name = 'BUCK1_ISENS_TRIM[6:0]' if a == 7 else 'BUCK2_ISENS_TRIM[6:0]'
        first = lb(a, '_1' if a == 7 else '', f'VTEMP_OFF_COMP [{bits[0]}:{bits[2]}]')
        groups.append(two_rows(a, (340, y, 341, 89),
                               (first, *(flag(a, 9 - i, str(b)) for i, b in enumerate(bits))),
                               (lb(a, '_2', name), field('le', a, 6, 0))))
    groups.append(group(9, (340, 280, 341, 167), column(
        row(lb(9, '_1', 'ADC_VLED1_RNG_SEL [1:0]'), combo(9, 9, 8, LIST_B), read(9)),
        row(lb(9, '_2', 'ADC_VLED2_RNG_SEL [1:0]'), combo(9, 7, 6, LIST_B), write(9)),
        row(lb(9, '_3', 'OTP_OPERATION [1:0]'), combo(9, 1, 0, LIST_C), None),
        row(lb(9, '_4', 'OTP_ADDR [1:0]'), field('le', 9, 3, 2),
            column(flag(9, 4, 'OTP_BIAS_LOW '), flag(9, 5, 'OTP_BIAS_HIGH '))))))
    groups.sort(key=lambda g: g.name)
    buttons = [button('Write2EEPROM', 'Write to EEPROM', (10, 580, 91, 41)),
               button('Read4EEPROM', 'Read from EEPROM', (110, 580, 111, 41)),
               button('OTPZap', 'OTP ZAP', (320, 580, 91, 41)),
               button('WriteCRALL', 'Write All', (490, 580, 91, 41)),
               button('ReadCRALL', 'Read All', (590, 580, 91, 41))]
    return W('QWidget', 'tab').add(*groups, *buttons)


def status_flag(address, bit, text, rect=None):
    style = 'color: black;\n' if address == 0x14 else 'color: black;'
    return flag(address, bit, text, rect, focusPolicy='Qt::NoFocus', styleSheet=style)


def led_pair(address, container, rect, flags, grid_rows):
    """The "LED1" and "LED2" groups of a flag register, side by side."""
    sides = []
    for n, bits in ((1, flags[0]), (2, flags[1])):
        boxes = [status_flag(address, bit, f'{text}{n} ') for bit, text in bits]
        inner = W('QGroupBox', f'gb{reg(address)}_{n}', title=f'LED{n}')
        inner.layout = grid(*((i, 0, b) for i, b in enumerate(boxes))) if grid_rows else column(*boxes)
        sides.append(inner)
    holder = W('QWidget', container, rect)
    holder.layout = Box('QHBoxLayout', sides, margins=0)
    return holder


def status_page():
    names = {0x0A: 'VLED1ON', 0x0B: 'VLED2ON', 0x0C: 'VLED1', 0x0D: 'VLED2', 0x0E: 'VTEMP', 0x0F: 'VBOOST',
             0x10: 'VDD', 0x11: 'BUCK1_TON_DUR', 0x12: 'BUCK2_TON_DUR'}
    groups = [group(a, (10, 10 + 60 * (a - 0x0A), 291, 56),
                    row(lb(a, '', f'{names[a]} [7:0]'), field('le', a, 7, 0, readOnly=True, maxLength=5), read(a)))
              for a in range(0x0A, 0x13)]
    groups.append(group(0x13, (310, 10, 291, 151), None, led_pair(
        0x13, 'layoutWidget', (11, 21, 271, 98),
        [((5, 'OPENLED'), (4, 'SHORTLED'), (3, 'OCLED')), ((2, 'OPENLED'), (1, 'SHORTLED'), (0, 'OCLED'))], False),
        read(0x13, (100, 120, 75, 23))))
    led1 = W('QGroupBox', 'gbREG14L531_1', (10, 20, 131, 41), title='LED1').add(
        status_flag(0x14, 4, 'LED1VAL ', (10, 20, 81, 17)))
    led2 = W('QGroupBox', 'gbREG14L531_2', (150, 20, 131, 41), title='LED2').add(
        status_flag(0x14, 3, 'LED2VAL ', (10, 20, 81, 17)))
    groups.append(group(0x14, (310, 170, 291, 151), None, led1, led2,
                        *(status_flag(0x14, bit, text, rect) for bit, text, rect in [
                            (0, 'TW ', (20, 70, 70, 17)), (1, 'TSD ', (20, 90, 70, 17)),
                            (2, 'SPIERR ', (90, 70, 70, 17)), (7, 'OTP_FAIL ', (90, 90, 91, 17)),
                            (5, 'HWR ', (190, 70, 70, 17)), (6, 'FSO ', (190, 90, 70, 17))]),
                        read(0x14, (100, 120, 75, 23))))
    groups.append(group(0x15, (310, 330, 291, 151), None, led_pair(
        0x15, 'layoutWidget1', (10, 20, 268, 75),
        [((1, 'BUCK1_STATUS'), (3, 'BUCK1_MIN_TON')), ((0, 'BUCK2_STATUS'), (2, 'BUCK2_MIN_TON'))], True),
        status_flag(0x15, 4, 'OTP_ACTIVE ', (90, 100, 101, 17)),
        read(0x15, (100, 120, 75, 23))))
    return W('QWidget', 'tab_2').add(*groups, button('ReadSRALL', 'Read All', (510, 500, 91, 41)))


def trimming_page():
    def value(a, high, low):
        return field('le', a, high, low, readOnly=True, maxLength=5)

    def single(a, rect, text):
        return group(a, rect, grid((0, 0, lb(a, '', text)), (0, 1, value(a, 6, 0)), (0, 2, read(a))))

    def pair(a, rect, texts, suffixes):
        rows = column(row(lb(a, suffixes[0], texts[0]), value(a, 3, 0)),
                      row(lb(a, suffixes[1], texts[1]), value(a, 7, 4)))
        return group(a, rect, grid((0, 0, rows), (0, 1, read(a))))

    black = {'styleSheet': 'color: black;'}
    otp_bits = [(0, 2 + i, flag(0x1E, b, str(b), **black)) for i, b in enumerate(range(9, -1, -1))]
    groups = [
        single(0x16, (10, 10, 363, 56), 'BUCK1_ISENS_RNG [6:0]'),
        single(0x17, (10, 70, 363, 56), 'BUCK2_ISENS_RNG [6:0]'),
        *(pair(a, rect, (f'BUCK1_ISENS_{d} [3:0]', f'BUCK2_ISENS_{d} [3:0]'), ('', '_2'))
          for a, rect, d in [(0x18, (10, 130, 363, 85), 'D1'), (0x19, (10, 220, 363, 85), 'D2'),
                             (0x1A, (380, 10, 363, 85), 'D3')]),
        pair(0x1B, (380, 100, 363, 85), ('BUCKx_ISENS_TC0 [3:0]', 'BUCKx_ISENS_TC1 [3:0]'), ('_1', '_2')),
        pair(0x1C, (380, 190, 363, 85), ('BUCKx_ISENS_TC2 [3:0]', 'BUCKx_ISENS_TC3 [3:0]'), ('_1', '_2')),
        group(0x1D, (380, 280, 363, 56), grid((0, 0, flag(0x1D, 0, 'TC VERSION', enabled=False, **black)),
                                              (0, 1, read(0x1D)))),
        group(0x1E, (10, 340, 731, 56), grid((0, 0, lb(0x1E, '', 'OTP Data [9:0]')), (0, 1, value(0x1E, 9, 0)),
                                             *otp_bits, (0, 12, read(0x1E)))),
        group(0x1F, (10, 400, 731, 56), grid(
            (0, 0, lb(0x1F, '', 'REVID [8:0]')), (0, 1, value(0x1F, 8, 0)), (0, 2, None),
            (0, 3, lb(0x1F, '_5', 'Full Mask [1:0]')), (0, 4, value(0x1F, 4, 3)), (0, 5, None),
            (0, 6, lb(0x1F, '_6', 'Metal Tune [1:0]')), (0, 7, value(0x1F, 1, 0)), (0, 8, read(0x1F)))),
    ]
    return W('QWidget', 'tab_3').add(*groups, button('ReadTCALL', 'Read all', (520, 470, 91, 41)))


def emit_page(page, title, pad):
    out = [f'{pad}<widget class="QWidget" name="{page.name}">',
           f'{pad} <attribute name="title">', f'{pad}  <string>{title}</string>', f'{pad} </attribute>']
    for child in page.children:
        emit_widget(child, out, len(pad) + 1)
    out.append(f'{pad}</widget>')
    return out


def declare(text, cls, base, header, container=False):
    """Adds a custom widget class to the form's declarations, once."""
    if f'<class>{cls}</class>' in text:
        return text
    extra = '   <container>1</container>\n' if container else ''
    return text.replace(' </customwidgets>', f'  <customwidget>\n   <class>{cls}</class>\n'
                        f'   <extends>{base}</extends>\n   <header>{header}</header>\n{extra}'
                        '  </customwidget>\n </customwidgets>')


def main():
    with open(FORM, encoding='utf-8') as f:
        text = f.read()
    pad = '   '
    start = text.index(f'{pad}<widget class="QWidget" name="tab_4">')
    # The tab widget ends before the raw SPI tool's button.
    end = text.index('  </widget>\n  <widget class="CustomControls::PushButton" name="pbRunSpiRaw">')
    pages = [(application_page(), 'Application'), (control_page(), 'Control registers'),
             (status_page(), 'Status registers'), (trimming_page(), 'Trimming constants')]
    lines = [line for page, title in pages for line in emit_page(page, title, pad)]
    text = text[:start] + '\n'.join(lines) + '\n' + text[end:]
    if 'CustomControls::RealEdit' not in text[text.index('<customwidgets>'):]:
        raise SystemExit('the form declares no RealEdit')
    text = declare(text, 'QCustomPlot', 'QWidget', 'qcustomplot.h', container=True)
    text = declare(text, 'CustomControls::ComboBox', 'QComboBox', 'controls/ComboBox.h')
    with open(FORM, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
