/*
 * Works out which register field, variable or command a control is bound to, and derives its
 * accessible description from its tooltip. A binding comes from the form or, failing that, from
 * the object name, which objectNameToField rewrites before parseName splits it. The result is
 * cached in the control on the first request; resolveBinding and resolveCommandBinding share that
 * cache, so the first call decides and later changes of name have no effect.
 */
#include "controls/UniversalControl.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace CustomControls {

void UniversalControl::parseName(const QString &text, QString *objectPart, QString *namePart,
                                 QString *rangePart)
{
    QString plain = text;
    for (const QChar c : {u'(', u')', u'[', u']', u'.'})
        plain.replace(c, u' ');
    // Empty pieces count: "REG01L552[]" has three pieces, the last two empty.
    const QStringList pieces = plain.split(u' ', Qt::KeepEmptyParts);

    // Callers pass null for parts they don't need. Parts the text lacks are not cleared: a lone
    // name leaves the range as it was.
    auto assign = [](QString *out, const QString &value) {
        if (out)
            *out = value;
    };
    switch (pieces.size()) {
    // The count of pieces decides their meaning. "LEDSET[3:0]" becomes "LEDSET 3:0 " and gives
    // three, name, range and an empty end; an object in front, as in "A.LEDSET[3:0]", gives four.
    // Five or more assign nothing.
    case 1:
        assign(namePart, pieces.at(0));
        break;
    case 2:
    case 3:
        assign(namePart, pieces.at(0));
        assign(rangePart, pieces.at(1));
        break;
    case 4:
        assign(objectPart, pieces.at(0));
        assign(namePart, pieces.at(1));
        assign(rangePart, pieces.at(2));
        break;
    default:
        break;
    }
}

QString UniversalControl::objectNameToField(const QString &objectName)
{
    QString field = objectName.mid(2);     // drop the kind prefix ("le", "cb", ...)
    if (!field.contains(u'_'))
        return field;                      // a variable name

    // The first underscore opens the bracket and a second one becomes the colon: "leREG_7_4" gives
    // "REG[7:4]", "cbREG_3" gives "REG[3]".
    field.replace(field.indexOf(u'_'), 1, u'[');
    const int second = field.indexOf(u'_');
    if (second > 0)
        field.replace(second, 1, u':');
    field.append(u']');
    return field;
}

QString UniversalControl::resolveBinding(int part, const QString &accessibleName,
                                         const QString &objectName)
{
    if (!m_bindingParsed) {
        // A given name wins over the object name and is used as it stands, without dropping a
        // prefix.
        m_fullBinding = accessibleName.isEmpty() ? objectNameToField(objectName) : accessibleName;
        parseName(m_fullBinding, nullptr, &m_namePart, &m_rangePart);
        m_bindingParsed = true;
    }
    if (part == NamePart)
        return m_namePart;
    if (part == RangePart)
        return m_rangePart;
    return m_fullBinding;
}

QString UniversalControl::formBinding(const QWidget &widget)
{
    // The dynamic property takes precedence, which leaves the accessible name free for a readable
    // text; an unset property converts to an empty string.
    const QString given = widget.property("binding").toString();
    return given.isEmpty() ? widget.accessibleName() : given;
}

QString UniversalControl::plainTip(const QString &tip)
{
    // Every bound control gets a tip as its form is bound: the tags are
    // dropped by hand (a line break reads as a blank), not by a document.
    if (!tip.contains(u'<'))
        return tip;
    QString text;
    text.reserve(tip.size());
    bool inTag = false;
    for (const QChar c : tip) {
        if (inTag) {
            inTag = c != u'>';
        } else if (c == u'<') {
            inTag = true;
            // The blank keeps words apart that only a tag separated: "LED<br>current" becomes "LED
            // current". Surplus blanks vanish in simplified().
            text += u' ';
        } else {
            text += c;
        }
    }
    // Entities are replaced after the tags are gone, so an escaped "&lt;" is not taken for a tag.
    // "&amp;" comes last, or "&amp;lt;" would be decoded twice and end as "<".
    static const std::pair<const char *, char16_t> entities[] = {
        { "&lt;", u'<' }, { "&gt;", u'>' }, { "&quot;", u'"' }, { "&nbsp;", u' ' }, { "&amp;", u'&' }
    };
    for (const auto &[entity, c] : entities)
        text.replace(QLatin1String(entity), QChar(c));
    return text.simplified();
}

void UniversalControl::describeByTip(QWidget &widget, const QString &tip)
{
    // A description that differs from the old tip's plain text was set by someone else and is
    // kept. This needs the old tip still in place, so setToolTip overrides call here before they
    // set the new one.
    const QString own = widget.accessibleDescription();
    if (!own.isEmpty() && own != plainTip(widget.toolTip()))
        return;
    widget.setAccessibleDescription(plainTip(tip));
}

QString UniversalControl::resolveBinding(int part, const QWidget &widget)
{
    // The form's binding is read once, on the first call.
    if (m_bindingParsed)
        return resolveBinding(part, QString(), QString());
    return resolveBinding(part, formBinding(widget), widget.objectName());
}

QString UniversalControl::resolveCommandBinding(int part, const QString &accessibleName,
                                                const QString &objectName)
{
    if (!m_bindingParsed) {
        if (!accessibleName.isEmpty()) {
            parseName(accessibleName, nullptr, &m_namePart, &m_rangePart);
        } else {
            // "pbSpiL552_ReadREG0EL552_2": owner, command, argument.
            const QStringList pieces = objectName.mid(2).split(u'_', Qt::KeepEmptyParts);
            // The owner in front is skipped, so the example gives the name "ReadREG0EL552" and the
            // range "2". Without an underscore neither part is set.
            if (pieces.size() >= 2)
                m_namePart = pieces.at(1);
            if (pieces.size() >= 3)
                m_rangePart = pieces.at(2);
        }
        // For a command the full binding is the name alone; the argument is available only as the
        // range part.
        m_fullBinding = m_namePart;
        m_bindingParsed = true;
    }
    if (part == NamePart)
        return m_namePart;
    if (part == RangePart)
        return m_rangePart;
    return m_fullBinding;
}

} // namespace CustomControls
