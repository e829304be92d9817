#pragma once
// The host's dialog framework: components in a tree inside a dialog, their binding to a builder
// property, the property framework, and the notifications a dialog receives.

#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/UString.hxx"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Vosk
{

class UICOMP;
namespace UIFW
{
class Dialog;
class Command;
class PropertyFramework;
} // namespace UIFW

// What dialog callbacks receive: the dialog a component's items live in.
struct DLG_cb_data_s
{
    UIFW::Dialog* dialog = nullptr;
};

namespace UI::Comp
{
class IComponentObserver : public OM::IBaseOMInterface
{
};
class ISmartSelection : public OM::IBaseOMInterface
{
};
// A component that checks its own value when the dialog validates.
class IDialogValidator : public OM::IBaseOMInterface
{
public:
    virtual bool HasCustomValidation() const = 0;
    virtual void PrintCustomValidation() = 0;
};
} // namespace UI::Comp

namespace State
{
class INotifier : public OM::IBaseOMInterface
{
};
} // namespace State

namespace UIFWHelper
{
// Set on a component by the host; told after each accepted edit of the component's value.
class IKeystrokeObserver
{
public:
    virtual ~IKeystrokeObserver() = default;
    virtual void OnKeystroke(UICOMP* component) = 0;
};
} // namespace UIFWHelper

class UIFW_observer_owner
{
public:
    virtual ~UIFW_observer_owner() = default;
};

namespace UIFW
{

// Whether the dialog's command edits an existing object.
class EditState
{
public:
    explicit EditState(bool editing) : m_editing(editing) {}
    bool IsEditing() const { return m_editing; }
    void SetEditing(bool editing) { m_editing = editing; }

private:
    bool m_editing;
};

class CommandComponent
{
public:
    EditState* ask_edit_state() const { return m_editState; }
    void set_edit_state(EditState* state) { m_editState = state; } // borrowed

private:
    EditState* m_editState = nullptr;
};

// The command a dialog belongs to.
class Command
{
public:
    CommandComponent* ask_component() const { return m_component; }
    void set_component(CommandComponent* component) { m_component = component; } // borrowed

private:
    CommandComponent* m_component = nullptr;
};

// An object whose named properties components are bound to.
class Builder : public OM::MethodicObject
{
public:
    Builder() = default;
    // A copy of the property's value, or null when it has none.
    std::unique_ptr<Property::Value> GetProperty(const std::string& name) const;
    void SetProperty(const std::string& name, const Property::Value& value);
    // How often SetProperty was called for the name.
    int WriteCount(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<Property::Value>> m_properties;
    std::map<std::string, int> m_writes;
};

// Reads and writes builder properties for components.
class PropertyFramework
{
public:
    // A new value holding the builder's property (the caller deletes it), or null when the
    // builder is not a Builder or has no such property.
    Property::Value* ask_property(OM::MethodicObject* builder, const UString& name) const;
    void set_property(OM::MethodicObject* builder, const UString& name, const Property::Value& value);
};

struct ChangedNotification
{
    OM::Object* object;
    int code;
};

struct FocusNotification
{
    UICOMP* receiver; // the component told
    OM::Object* object;
    bool focus;
};

// A dialog: owns its property framework (optional) and records what components tell it.
class Dialog
{
public:
    explicit Dialog(bool withPropertyFramework = true);
    PropertyFramework* GetPropertyFramework() const { return m_framework.get(); }
    DLG_cb_data_s* GetDialogData() { return &m_data; }

    const std::vector<ChangedNotification>& Changes() const { return m_changes; }
    const std::vector<FocusNotification>& FocusNotifications() const { return m_focus; }
    void ClearNotifications();

    void RecordChange(OM::Object* object, int code) { m_changes.push_back({object, code}); }
    void RecordFocus(UICOMP* receiver, OM::Object* object, bool focus)
    {
        m_focus.push_back({receiver, object, focus});
    }

private:
    std::unique_ptr<PropertyFramework> m_framework;
    DLG_cb_data_s m_data;
    std::vector<ChangedNotification> m_changes;
    std::vector<FocusNotification> m_focus;
};

} // namespace UIFW

// A component of a dialog. Framework callbacks are virtual; overrides call the base first.
class UICOMP : public OM::MethodicObject
{
public:
    class UICOMP_NU : public OM::NonUndoableAttributesBase
    {
    };

    ~UICOMP() override;

    UICOMP* ask_parent() const { return m_parent; }
    void set_parent(UICOMP* parent) { m_parent = parent; }
    // The components whose parent this is, in creation order; the array is allocated with
    // SM_alloc and owned by the caller (null when count is 0).
    virtual void ask_children(int* count, UICOMP*** children) const;

    const UString& GetSidOfComp() const { return m_sid; }
    void SetSidOfComp(UString sid) { m_sid = std::move(sid); }
    UIFW::Command* ask_command() const { return m_command; }
    void set_command(UIFW::Command* command) { m_command = command; } // borrowed
    // The dialog the component lives in: set for the whole tree by set_dialog.
    UIFW::Dialog* ask_dialog() const { return m_dialog; }
    void set_dialog(UIFW::Dialog* dialog); // borrowed
    DLG_cb_data_s* ask_dialog_data() const;

    // The builder property the component shows (set by the dialog when the dialog is built).
    OM::MethodicObject* ask_parent_builder() const { return m_builder; }
    const UString& ask_bound_property_name() const { return m_propertyName; }
    void bind_to_builder(OM::MethodicObject* builder, UString propertyName); // builder borrowed
    // The dialog's property framework, or null when there is none.
    UIFW::PropertyFramework* get_property_framework() const;

    virtual void init(OM::MethodicObject* builder);
    virtual void dialog_post_constructor(DLG_cb_data_s* data);
    virtual void keyboard_focus(bool focus);
    // An object of the dialog gained or lost keyboard focus; the base records it with the dialog.
    virtual void keyboard_focus_notify(OM::Object* object, bool focus);
    virtual void ask_properties(Property::List* list);
    virtual void set_property(const Property::Value* value);
    virtual void set_default_configuration();
    virtual void destroy();
    // Destroys the component's children (depth first) and forgets them.
    virtual void cascade_destroy();
    virtual void on_hijack();
    virtual OM::IBaseOMInterface* GetInterfaceByName(const char* name);
    virtual OM::IBaseOMInterface* GetInterfaceByTypeInfo(const std::type_info& type);

    // Tells the dialog that object's value changed.
    void changed(OM::Object* object, int code);

    // Creates the component's child components: one object of the attribute's class for every
    // child-component attribute of the component's class (and its parents).
    static void create_tree(UICOMP* component, OM::MethodicObject* builder, bool withBuilder);

    int HijackCount() const { return m_hijacks; }

protected:
    UICOMP() = default;
    UICOMP(int a, void* b) : OM::MethodicObject() { (void)a, (void)b; }

private:
    UICOMP* m_parent = nullptr;
    std::vector<UICOMP*> m_children; // created by create_tree, destroyed by cascade_destroy
    UString m_sid;
    UIFW::Command* m_command = nullptr;
    UIFW::Dialog* m_dialog = nullptr;
    OM::MethodicObject* m_builder = nullptr;
    UString m_propertyName;
    int m_hijacks = 0;
};

// A component with a visible widget.
class UICOMP_widget : public UICOMP,
                      public UIFW_observer_owner,
                      public UI::Comp::IComponentObserver,
                      public State::INotifier,
                      public UI::Comp::ISmartSelection
{
public:
    class UICOMP_widget_NU : public UICOMP::UICOMP_NU
    {
    };

    OM::Object* GetBaseOMObject() override { return this; }
    const OM::Object* GetBaseOMObject() const override { return this; }

    void ask_properties(Property::List* list) override;
    // The property source code of the widget's value properties.
    int ask_PropertySource() const { return 1; }

protected:
    UICOMP_widget() = default;
    UICOMP_widget(int a, void* b) : UICOMP(a, b) {}
};

namespace UIFW
{

// The dialog framework's user messages.
class Framework
{
public:
    struct ShownError
    {
        const UICOMP* component; // the component the message is about; only compared, never used
        int code;
        UString message;
        bool modal;
    };

    // Shows an error message for the component (a message box in an interactive host).
    void error(const UICOMP* component, int code, const UString& message, bool modal);

    // Every message shown since the last clear, in order.
    const std::vector<ShownError>& ShownErrors() const { return m_shown; }
    void ClearShownErrors() { m_shown.clear(); }

private:
    std::vector<ShownError> m_shown;
};

// Where the window layer shows messages (none: they are only kept).
using ErrorPresenter = void (*)(const Framework::ShownError& error);
void SetErrorPresenter(ErrorPresenter presenter);
// Tests and batch hosts run without a dialog framework.
void SetAvailable(bool available);

} // namespace UIFW

namespace UIFW
{
// Classes of the dialog framework as registered with the object model.
inline constexpr const char* kComponentClassName = "Vosk::UICOMP";
inline constexpr const char* kWidgetClassName = "Vosk::UICOMP_widget";
} // namespace UIFW

} // namespace Vosk

// The dialog framework, or null when the host runs without one.
Vosk::UIFW::Framework* UIFW_ask_uifw();
