// Elements of the host's HTML that carry an up-to-date text in data-uptoDateText show it now.

function UpdateDisplayText() {
    var elements = document.querySelectorAll("[data-uptoDateText]");
    for (var i = 0; i < elements.length; ++i) {
        elements[i].innerHTML = elements[i].getAttribute("data-uptoDateText");
        elements[i].removeAttribute("data-uptoDateText");
    }
}
