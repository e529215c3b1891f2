#pragma once

#include "FieldRules.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// What Undo takes back: the boxes' texts and the money presets' check boxes.
struct EditedValues {
    fields::FieldTexts texts;
    std::array<bool, 3> presets{};
    bool operator==(const EditedValues &) const = default;
};

// Undo and Redo of the values. Each change is one step; typing in one box is one step until another change,
// typing in another box or the focus leaving it.
class ValuesHistory {
public:
    // Another image's values: nothing of the ones before can be undone.
    void restart(const EditedValues &now);
    void record(const EditedValues &now);
    void recordTyping(const EditedValues &now, fields::Field box);
    // The next typing makes a step of its own.
    void endTyping() { m_typingIn.reset(); }

    bool canUndo() const { return m_at > 0; }
    bool canRedo() const { return m_at + 1 < m_steps.size(); }
    // The values to show, none where there is nothing to take back or make again.
    std::optional<EditedValues> undo();
    std::optional<EditedValues> redo();

private:
    void push(const EditedValues &now);

    std::vector<EditedValues> m_steps{EditedValues{}}; // every state Undo and Redo reach, oldest first
    std::size_t m_at = 0;                              // the state shown
    std::optional<fields::Field> m_typingIn;           // the box whose typing makes the last step
};
