#pragma once
// The names of the page's two services: the library's hosting service and the host's web event
// service. They are defined once, in the page's resource main/00-ServiceNames.js, which the page uses
// as script and this class reads, so page and native registration always agree.

#include "vosk/UString.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGServiceNames
{
public:
    WYSIWYGServiceNames() = delete;

    // The hosting service's reverse-domain name (ends in ".mbd.wysiwygtexteditor").
    static UString HostingServiceName();
    // The host's web event service's name (ends in ".uitools.webevent").
    static UString WebEventServiceName();
    // The version of both services, "1.0".
    static UString Version();
};

} // namespace Vosk::AnnotUI
