/*
 * Keeps every state of the values in a list with the index of the one shown; push drops the states
 * after that index, so a change after Undo ends Redo. Typing again in the same box overwrites the
 * last step instead of adding one.
 */
#include "ValuesHistory.h"

void ValuesHistory::restart(const EditedValues &now)
{
    m_steps = {now};
    m_at = 0;
    m_typingIn.reset();
}

void ValuesHistory::record(const EditedValues &now)
{
    m_typingIn.reset();
    // Values that equal the shown state add no step.
    if (now != m_steps[m_at])
        push(now);
}

void ValuesHistory::recordTyping(const EditedValues &now, fields::Field box)
{
    if (now == m_steps[m_at])
        return;
    // E.g. typing "3", "30", "300" into Money leaves one step holding "300".
    if (m_typingIn == box) {
        m_steps[m_at] = now;
        return;
    }
    push(now);
    m_typingIn = box;
}

void ValuesHistory::push(const EditedValues &now)
{
    // E.g. four states shown at index 1: two are kept, the new one becomes the third, and index 2
    // is shown.
    m_steps.resize(m_at + 1);
    m_steps.push_back(now);
    ++m_at;
}

std::optional<EditedValues> ValuesHistory::undo()
{
    if (!canUndo())
        return std::nullopt;
    m_typingIn.reset();
    return m_steps[--m_at];
}

std::optional<EditedValues> ValuesHistory::redo()
{
    if (!canRedo())
        return std::nullopt;
    m_typingIn.reset();
    return m_steps[++m_at];
}
