#!/usr/bin/env python3
"""Writes the "Application" page of forms/SpiL531.ui (the page tab_4 and the
first register page's group buttons) in place, leaving the rest of the form
as it is. Run from the source root: python3 scripts/spil531_form.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spil573_form import BLACK, W, emit, label  # noqa: E402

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
        W('LineEdit', f'leRANGE{n}', pick((400, 250, 51, 20), (400, 560, 51, 20)), text='0', readOnly=True),
        label(pick('lbTHR1', 'lbTHR2'), pick((350, 270, 41, 21), (350, 580, 41, 21)), 'Treshold'),
        W('LineEdit', f'leTHR{n}', pick((400, 270, 51, 20), (400, 580, 51, 20)), text='0', readOnly=True),
        label(pick('lbRange0_6', 'lbRange0_5'), pick((520, 101, 31, 31), (520, 410, 31, 41)), 'Ripple'),
        W('QSlider', f'hsRIPPLE{n}', pick((560, 108, 81, 20), (560, 420, 81, 20)), maximum=31, orientation='Qt::Horizontal'),
        W('LineEdit', f'leRIPPLE{n}', pick((650, 100, 51, 21), (650, 410, 51, 21)), text='0'),
        W('RealEdit', f'leRIPPLE{n}Curr', pick((650, 120, 51, 21), (650, 430, 51, 21)), text='50', readOnly=True),
        label(f'lbRIPPLEUnit{n}', pick((705, 120, 31, 21), (705, 430, 31, 21)), 'μs x V'),
        label(pick('lbRange0_7', 'lbRange0_9'), pick((252, 77, 16, 21), (252, 380, 16, 21)), f'L{n}'),
        W('RealEdit', f'leL{n}', pick((268, 77, 51, 20), (268, 380, 51, 20)), text='100'),
        label(pick('lbUnitHenry', 'lbUnitHenry_2'), pick((322, 75, 16, 21), (322, 380, 16, 21)), 'μH'),
        label(pick('lbConduction1', 'lbConduction1_2'), pick((125, 20, 91, 21), (120, 320, 91, 21)), 'Conduction losses'),
        W('RealEdit', f'leConduction{n}', pick((130, 40, 51, 20), (130, 340, 51, 20)), text='0', readOnly=True),
        label(pick('lbPower_2', 'lbPower_9'), pick((189, 38, 21, 21), (185, 340, 21, 21)), 'mW'),
        label(pick('lbSwitching', 'lbSwitching_2'), pick((130, 60, 81, 21), (127, 369, 81, 21)), 'Switching losses'),
        W('RealEdit', f'leSwitching{n}', pick((130, 80, 51, 20), (130, 386, 51, 20)), text='91', readOnly=True),
        label(pick('lbPower_3', 'lbPower_6'), pick((183, 78, 21, 21), (185, 385, 21, 21)), 'mW'),
        label(pick('lbInductor', 'lbInductor_2'), pick((210, 108, 41, 21), (215, 420, 41, 21)), 'Losses'),
        W('RealEdit', f'leInductor{n}', pick((250, 110, 51, 20), (255, 420, 51, 20)), text='0', readOnly=True),
        label(pick('lbPower_4', 'lbPower_7'), pick((310, 110, 21, 21), (310, 420, 21, 21)), 'mW'),
        label(pick('lbMOSFET', 'lbMOSFET_2'), pick((230, 150, 71, 21), (230, 450, 71, 21)), 'External loss'),
        W('RealEdit', f'leMOSFET{n}', pick((230, 170, 51, 20), (230, 470, 51, 20)), text='190', readOnly=True),
        label(pick('lbPower_5', 'lbPower_8'), pick((284, 169, 21, 21), (284, 469, 21, 21)), 'mW'),
        W('RealEdit', f'leVLED{n}L531', pick((441, 60, 51, 20), (431, 360, 51, 20)), text='12'),
        label(pick('lbUnitVolt_2', 'lbUnitVolt_3'), pick((494, 60, 20, 21), (484, 360, 20, 21)), 'V'),
        W('PushButton', f'pbSpiL531_adcVLED{n}', pick((440, 80, 61, 22), (430, 380, 61, 22)), text='Read ADC'),
        W('CheckBox', f'cbBUCKEN{n}L531', pick((190, 240, 91, 17), (190, 540, 91, 17)), text=f'BUCK{n}_EN'),
        W('QCustomPlot', f'plotCH{n}', pick((520, 150, 301, 131), (520, 460, 311, 131))),
    ]
    diag = W('QGroupBox', f'gbDIAGNOSTIC{n}', pick((520, 40, 301, 51), (520, 350, 311, 51)), title='Diagnostic')
    flags = pick([('LEDVAL', 14, 4, (10, 20, 61, 17)), ('OPENLED', 13, 5, (70, 20, 91, 17)),
                  ('SHORTLED', 13, 4, (140, 20, 101, 17)), ('OCLED', 13, 3, (220, 20, 81, 17))],
                 [('LEDVAL', 14, 3, (10, 20, 70, 17)), ('OPENLED', 13, 2, (80, 20, 91, 17)),
                  ('SHORTLED', 13, 1, (160, 20, 101, 17)), ('OCLED', 13, 0, (250, 20, 81, 17))])
    for text, reg, bit, rect in flags:
        diag.add(W('CheckBox', f'cbREG{reg}TOPL531_{bit}', rect, text=text, focusPolicy='Qt::NoFocus', styleSheet=BLACK))
    w.append(diag)

    panel = W('QWidget', f'layoutWidget_{n}', pick((520, 290, 301, 48), (520, 600, 311, 48)))
    def result(name, text):
        return W('LineEdit', name, None, text=text, readOnly=True)
    cells = [
        (0, 0, label(pick('lbIPEAK1', 'lbIPEAK2'), None, 'Ipeak')),
        (0, 1, result(f'leIPEAK{n}L531', '29')),
        (0, 2, label(pick('lbIUnitCurrent', 'lbIUnitCurrent_4'), None, 'mA')),
        (0, 4, label(pick('lbIAVERAGE1', 'lbIAVERAGE_2'), None, 'Iaverage')),
        (0, 5, result(f'leIAVERAGE{n}L531', '14')),
        (0, 6, label(pick('lbIUnitCurrent_3', 'lbIUnitCurrent_6'), None, 'mA')),
        (0, 7, None),
        (1, 0, label(pick('lbIRIPPLE1', 'lbIRIPPLE1_2'), None, 'Iripple')),
        (1, 1, result(f'leIRIPPLE{n}L531', '29')),
        (1, 2, label(pick('lbIUnitCurrent_2', 'lbIUnitCurrent_5'), None, 'mA')),
        (1, 3, None),
        (1, 4, label(pick('lbFREQ1', 'lbFREQ_2'), None, 'Frequency')),
        (1, 5, W('QLineEdit', f'leIFREQ{n}L531', None, text='235', readOnly=True)),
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
        W('RealEdit', 'leVBOOSTL531', (225, 30, 51, 20), text='45'),
        W('PushButton', 'pbSpiL531_adcVBOOST', (280, 30, 61, 22), text='Read ADC'),
        label('lbJunction', (20, 630, 71, 21), 'Temp Junction'),
        W('RealEdit', 'leJunctionL531', (90, 630, 51, 20), text='38'),
        label('lbUnitTemp', (145, 628, 21, 21), '°C'),
        W('PushButton', 'pbSpiL531_adcJunction', (170, 630, 61, 22), text='Read ADC'),
        W('PushButton', 'pbSpiL531_ReadREGTOP', (240, 659, 61, 21), text='Read'))
    for text, bit, rect in [('TW', 0, (310, 653, 70, 31)), ('TSD', 1, (360, 653, 70, 31)),
                            ('SPIERR', 2, (410, 653, 61, 31)), ('HWR', 5, (478, 653, 41, 31))]:
        group.add(W('CheckBox', f'cbREG14TOPL531_{bit}', rect, text=text, enabled=False, styleSheet=BLACK))
    return W('QWidget', 'tab_4').add(group)


def emit_page(page, title, pad):
    out = [f'{pad}<widget class="QWidget" name="{page.name}">',
           f'{pad} <attribute name="title">', f'{pad}  <string>{title}</string>', f'{pad} </attribute>']
    for child in page.children:
        emit(child, out, len(pad) + 1)
    out.append(f'{pad}</widget>')
    return out


def main():
    with open(FORM, encoding='utf-8') as f:
        text = f.read()
    pad = '   '
    start = text.index(f'{pad}<widget class="QWidget" name="tab_4">')
    end = text.index(f'{pad}<widget class="QWidget" name="tab_2">')
    group_buttons = W('QWidget', 'tab').add(
        W('PushButton', 'pbSpiL531_ReadCRALL', (20, 240, 91, 27), text='Read all'),
        W('PushButton', 'pbSpiL531_WriteCRALL', (120, 240, 91, 27), text='Write all'),
        W('PushButton', 'pbSpiL531_OTPZap', (220, 240, 91, 27), text='OTP ZAP'))
    page = emit_page(application_page(), 'Application', pad) + emit_page(group_buttons, 'Control registers', pad)
    text = text[:start] + '\n'.join(page) + '\n' + text[end:]
    if 'CustomControls::RealEdit' not in text[text.index('<customwidgets>'):]:
        raise SystemExit('the form declares no RealEdit')
    if '<class>QCustomPlot</class>' not in text:
        text = text.replace(' </customwidgets>', '  <customwidget>\n   <class>QCustomPlot</class>\n'
                            '   <extends>QWidget</extends>\n   <header>qcustomplot.h</header>\n'
                            '   <container>1</container>\n  </customwidget>\n </customwidgets>')
    with open(FORM, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
