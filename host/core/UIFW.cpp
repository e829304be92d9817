/*
 * Provides a host-side user interface framework: class registration, builders with properties,
 * dialogs, a component tree, a web-app component and user messages. Components are made by class
 * name through the object model; create_tree reads a class's child-component attributes, creates
 * the children and stores them in the parent, and cascade_destroy undoes this. A component reaches
 * its dialog through a pointer handed down the tree, and reports changes and focus to it. Much of
 * the rest records what happened, such as property writes, focus, page shows and messages, so that
 * it can be asked for later.
 */
#include "vosk/UIFW.hxx"

#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"

#include <algorithm>
#include <new>

namespace Vosk::UIComp::HostInterop
{
OM::AttributeId UicompWebApp::m_widthFromLayoutAttId;

struct WebAppClassAccess
{
    static std::vector<OM::AttributeDescriptor> Attributes()
    {
        // The descriptor carries the address of the static id and a function that finds the member
        // in a given object, which lets the object model reach the field without knowing the type.
        return {{"m_widthFromLayout", 0, OM::AttributeKind::Logical, nullptr,
                 &UicompWebApp::m_widthFromLayoutAttId, &OM::LocateMember<&UicompWebApp::m_widthFromLayout>}};
    }
};
} // namespace Vosk::UIComp::HostInterop

namespace Vosk
{

namespace
{

OM::Object* CreateWebApp(void* memory)
{
    // Constructs in place, so the memory must have at least the size that SizeOfWebApp reports and
    // suit the type's alignment.
    return new (memory) UIComp::HostInterop::UicompWebApp();
}
std::size_t SizeOfWebApp()
{
    return sizeof(UIComp::HostInterop::UicompWebApp);
}

// The framework's own classes, registered when the host library is loaded.
struct FrameworkClasses
{
    // Members are initialised in the order they are declared, so a parent class is registered
    // before the class that names it. The first two have no create or size function.
    OM::ClassRegistrant component{UIFW::kComponentClassName, nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant widget{UIFW::kWidgetClassName, UIFW::kComponentClassName, {}, nullptr, nullptr};
    OM::ClassRegistrant webApp{UIComp::HostInterop::UicompWebApp::kClassName, UIFW::kWidgetClassName,
                               UIComp::HostInterop::WebAppClassAccess::Attributes(), &CreateWebApp,
                               &SizeOfWebApp};
};
const FrameworkClasses g_frameworkClasses;

} // namespace

// --- builder and property framework --------------------------------------------------------

namespace UIFW
{

std::unique_ptr<Property::Value> Builder::GetProperty(const std::string& name) const
{
    const auto it = m_properties.find(name);
    // The caller gets a clone; changing it has no effect on the builder until it is passed to
    // SetProperty.
    return it == m_properties.end() ? nullptr : it->second->Clone();
}

void Builder::SetProperty(const std::string& name, const Property::Value& value)
{
    m_properties[name] = value.Clone();
    // Counts each call, even one that writes the value already there.
    ++m_writes[name];
}

int Builder::WriteCount(const std::string& name) const
{
    const auto it = m_writes.find(name);
    return it == m_writes.end() ? 0 : it->second;
}

Property::Value* PropertyFramework::ask_property(OM::MethodicObject* builder, const UString& name) const
{
    const auto* b = dynamic_cast<Builder*>(builder);
    // release() passes ownership of the clone to the caller, who must delete it. The result is
    // null for an object that is not a Builder and for a property that was never set.
    return b ? b->GetProperty(name.str()).release() : nullptr;
}

void PropertyFramework::set_property(OM::MethodicObject* builder, const UString& name,
                                     const Property::Value& value)
{
    // For an object of another kind the call has no effect.
    if (auto* b = dynamic_cast<Builder*>(builder))
        b->SetProperty(name.str(), value);
}

Dialog::Dialog(bool withPropertyFramework)
    : m_framework(withPropertyFramework ? std::make_unique<PropertyFramework>() : nullptr)
{
    // The callback data points back to its dialog, so code that is handed only the data can find
    // it.
    m_data.dialog = this;
}

void Dialog::ClearNotifications()
{
    m_changes.clear();
    m_focus.clear();
}

} // namespace UIFW

// --- components ----------------------------------------------------------------------------

UICOMP::~UICOMP() = default;

// The array comes from SM_alloc, so the caller returns it with SM_free; the components in it still
// belong to the tree. Without children the count is 0, the array is null and there is nothing to
// free.
void UICOMP::ask_children(int* count, UICOMP*** children) const
{
    if (!count || !children)
        return;
    *count = static_cast<int>(m_children.size());
    *children = nullptr;
    if (m_children.empty())
        return;
    *children = static_cast<UICOMP**>(SM_alloc(sizeof(UICOMP*) * m_children.size()));
    std::copy(m_children.begin(), m_children.end(), *children);
}

void UICOMP::set_dialog(UIFW::Dialog* dialog)
{
    m_dialog = dialog;
    // The whole subtree follows, so that a deep child reports to the same dialog as its root.
    for (UICOMP* child : m_children)
        child->set_dialog(dialog);
}

DLG_cb_data_s* UICOMP::ask_dialog_data() const
{
    return m_dialog ? m_dialog->GetDialogData() : nullptr;
}

void UICOMP::bind_to_builder(OM::MethodicObject* builder, UString propertyName)
{
    m_builder = builder;
    m_propertyName = std::move(propertyName);
}

UIFW::PropertyFramework* UICOMP::get_property_framework() const
{
    return m_dialog ? m_dialog->GetPropertyFramework() : nullptr;
}

void UICOMP::init(OM::MethodicObject* /*builder*/) {}

void UICOMP::dialog_post_constructor(DLG_cb_data_s* /*data*/) {}

void UICOMP::keyboard_focus(bool /*focus*/) {}

void UICOMP::keyboard_focus_notify(OM::Object* object, bool focus)
{
    if (m_dialog)
        m_dialog->RecordFocus(this, object, focus);
}

void UICOMP::ask_properties(Property::List* /*list*/) {}

void UICOMP::set_property(const Property::Value* /*value*/) {}

void UICOMP::set_default_configuration() {}

void UICOMP::destroy()
{
    // Removes everything below this component; the component itself is not deleted here.
    cascade_destroy();
}

// Walks from the object's own class up through its parents, so that child slots declared by a base
// class are cleared too.
void UICOMP::cascade_destroy()
{
    // Children first, deepest first; the child-component attributes are cleared so that nothing
    // points at a destroyed child.
    for (OM::ClassId c = GetClassId(); c != 0; c = OM::OM_ask_parent_class_id(c))
        if (const auto* attributes = OM::OM_ask_attributes(c))
            for (const OM::AttributeDescriptor& d : *attributes)
                if (d.kind == OM::AttributeKind::ChildComponent && d.locate)
                    *static_cast<void**>(d.locate(*this)) = nullptr;
    // The list is emptied before any child is deleted, so code that runs meanwhile finds no
    // half-destroyed children in it.
    std::vector<UICOMP*> children;
    children.swap(m_children);
    for (UICOMP* child : children)
    {
        // The child must drop its own children first, as deleting it removes only that one object.
        child->cascade_destroy();
        OM::OM_delete_object(child);
    }
}

void UICOMP::on_hijack()
{
    ++m_hijacks;
}

OM::IBaseOMInterface* UICOMP::GetInterfaceByName(const char* /*name*/)
{
    return nullptr;
}

OM::IBaseOMInterface* UICOMP::GetInterfaceByTypeInfo(const std::type_info& /*type*/)
{
    return nullptr;
}

void UICOMP::changed(OM::Object* object, int code)
{
    if (m_dialog)
        m_dialog->RecordChange(object, code);
}

// Fills the empty child slots of one component, going from its own class up to the root class, so
// children of the derived class come first in the list. Slots without a class name, or whose class
// does not yield a component, stay empty.
void UICOMP::create_tree(UICOMP* component, OM::MethodicObject* builder, bool /*withBuilder*/)
{
    if (!component)
        return;
    for (OM::ClassId c = component->GetClassId(); c != 0; c = OM::OM_ask_parent_class_id(c))
    {
        const auto* attributes = OM::OM_ask_attributes(c);
        if (!attributes)
            continue;
        for (const OM::AttributeDescriptor& d : *attributes)
        {
            if (d.kind != OM::AttributeKind::ChildComponent || !d.locate || !d.className)
                continue;
            auto*& slot = *reinterpret_cast<OM::Object**>(d.locate(*component));
            // A slot already filled is kept, so a second call creates no duplicates.
            if (slot)
                continue;
            auto* child = dynamic_cast<UICOMP*>(OM::OM_create_object(d.className));
            if (!child)
                continue;
            // Parent and dialog are set before init, so that init can already use both. The child
            // enters the list and its slot only afterwards.
            child->set_parent(component);
            child->set_dialog(component->m_dialog);
            child->init(builder);
            component->m_children.push_back(child);
            slot = child;
        }
    }
}

void UICOMP_widget::ask_properties(Property::List* list)
{
    UICOMP::ask_properties(list);
    if (list)
        list->SetLogical("Visible", GetClassId(), true, ask_PropertySource());
}

} // namespace Vosk

// --- web-app component ---------------------------------------------------------------------

namespace Vosk::UIComp::HostInterop
{

UicompWebApp::~UicompWebApp()
{
    // Called from the destructor body, while this class's members are still alive and may be read
    // by the handler.
    if (m_destroyHandler)
        m_destroyHandler(*this, m_destroyHandlerData);
}

void UicompWebApp::ShowHtml(const UString& page, const UString& baseDirectory)
{
    // Page, directory and count are stored before the handler runs, so it sees the new state when
    // it asks the component.
    m_page = page;
    m_baseDirectory = baseDirectory;
    ++m_shows;
    if (m_showHandler)
        m_showHandler(*this, page, baseDirectory, m_showHandlerData);
}

int UicompWebApp::GetIntLayoutProperty(const std::string& name) const
{
    const auto it = m_ints.find(name);
    // A property never set reads as 0, and a logical one as false, so neither can be told apart
    // from one set to that value.
    return it == m_ints.end() ? 0 : it->second;
}

bool UicompWebApp::GetLogicalLayoutProperty(const std::string& name) const
{
    const auto it = m_logicals.find(name);
    return it != m_logicals.end() && it->second;
}

} // namespace Vosk::UIComp::HostInterop

namespace Vosk::UI::FW
{

void SetIntProperty(UICOMP* component, const char* name, int value)
{
    // The cast gives null for a null pointer and for any other kind of component, and the call is
    // then ignored.
    if (auto* view = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(component); view && name)
        view->SetIntLayoutProperty(name, value);
}

void SetLogicalProperty(UICOMP* component, const char* name, bool value)
{
    if (auto* view = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(component); view && name)
        view->SetLogicalLayoutProperty(name, value);
}

} // namespace Vosk::UI::FW

// --- user messages -------------------------------------------------------------------------

namespace
{

struct MessageState
{
    Vosk::UIFW::Framework framework;
    bool available = true;
    Vosk::UIFW::ErrorPresenter presenter = nullptr;
};

MessageState& Messages()
{
    static MessageState state;
    return state;
}

} // namespace

namespace Vosk::UIFW
{

void Framework::error(const UICOMP* component, int code, const UString& message, bool modal)
{
    // Recorded first, so the message is kept with or without a presenter, and the presenter is
    // given the stored entry.
    m_shown.push_back({component, code, message, modal});
    if (Messages().presenter)
        Messages().presenter(m_shown.back());
}

void SetErrorPresenter(ErrorPresenter presenter)
{
    Messages().presenter = presenter;
}

void SetAvailable(bool available)
{
    Messages().available = available;
}

} // namespace Vosk::UIFW

Vosk::UIFW::Framework* UIFW_ask_uifw()
{
    // Null while marked unavailable, so callers must check. The framework itself lives on, and
    // earlier messages are there again once it is available.
    return Messages().available ? &Messages().framework : nullptr;
}
