#include "network/http/furlstream.h"
#include "network/http/httprequest.h"
#include "tests/network/http/httpfixture.h"
#include "tests/network/http/peer.h"

#include <utility>

namespace
{
constexpr const char* kAgent = "User-Agent: Vellamoor HTTP URL Handler\r\n\r\n";

using Lines = std::vector<std::string>;

std::string hostLine(const Peer& peer)
{
    return "Host: 127.0.0.1:" + std::to_string(peer.port()) + "\r\n";
}

std::string locationReply(const std::string& url, const char* status = "302")
{
    return std::string("HTTP/1.0 ") + status + " x\r\nLocation: " + url + "\r\n\r\n";
}

class Transfer : public HttpTest
{
};

/// Takes only a part of a request.
class NarrowStream : public FUrlStream
{
    DECLARE_TYPE(NarrowStream, FUrlStream)

    bool open(const char*, uint16, int) override { return true; }

protected:
    int receiveSome(char*, int) override { return 0; }
    int sendSome(const char*, int size) override { return std::exchange(room, 0) > 0 ? size / 2 : -1; }

private:
    int room = 1;
};

class NarrowHandler : public FUrlHttpHandler
{
public:
    using FUrlHttpHandler::FUrlHttpHandler;

protected:
    FUrlStream* newStream() override { return new NarrowStream; }
};
} // namespace

TEST_F(Transfer, IsDoneByTheHandlerOfTheProtocol)
{
    struct Row
    {
        const char16* url;
        uint16 port;
        const char* handler;
    };
    for (const Row& row :
         {Row{u"http://h/x", 80, "FUrlHttpHandler"}, Row{u"https://h/x", 443, "FUrlHttpsHandler"},
          Row{u"file:///x", 0, "FUrlFileHandler"}})
    {
        FUrl url(row.url);
        EXPECT_EQ(url.getPort(), row.port) << row.handler;
        ASSERT_TRUE(url.makeHandler()) << row.handler;
        EXPECT_STREQ(url.getHandler()->isA(), row.handler);
    }
}

TEST_F(Transfer, GetsTheBody)
{
    struct Row
    {
        std::string reply;
        Outcome outcome;
    };
    const Row rows[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody", {true, 4, "body", "", ""}},
        {"HTTP/1.0 200 OK\r\n\r\nbody", {true, 0, "body", "", ""}},
        {"\r\nbody", {true, 0, "body", "", ""}},
        {"HTTP/1.0 399 x\r\n\r\nbody", {true, 0, "body", "", ""}},
        {"HTTP/1.0 400 x\r\n\r\nbody", {false, 0, "body", "", ""}},
        {"HTTP/1.0 599 x\r\n\r\nbody", {false, 0, "body", "", ""}},
        {"HTTP/1.0 600 x\r\n\r\nbody", {true, 0, "body", "", ""}},
        {"HTTP/1.0 303 x\r\nLocation: /elsewhere\r\n\r\nbody", {true, 0, "body", "", ""}},
        // A head without an end
        {"", {false, 0, "", "", ""}},
        {"rubbish", {false, 0, "", "", ""}},
        {"rubbish\nrubbish", {true, 0, "", "rubbish\n", ""}},
        {"HTTP/1.0 404 x\r\nContent-Length: 7\r\nA",
         {true, 7, "", "HTTP/1.0 404 x\r\nContent-Length: 7\r\n", ""}},
    };
    for (const Row& row : rows)
    {
        Peer peer({row.reply});
        Outcome expected = row.outcome;
        expected.url = peer.url();
        EXPECT_EQ(get(peer.url()), expected) << row.reply;
        EXPECT_EQ(peer.requests().size(), 1u) << row.reply;
    }
}

TEST_F(Transfer, SendsOneRequestOfHttp10)
{
    Peer peer({"HTTP/1.0 200 OK\r\n\r\n"});
    EXPECT_TRUE(get(peer.url("/a b/%?x=\xC3\xA4&y")).isOpen);
    EXPECT_EQ(peer.requests(), Lines{"GET /a%20b/%25?x=%c3%a4&y HTTP/1.0\r\n" + hostLine(peer) + kAgent});

    HttpRequest plain, odd, secure;
    plain.get(FUrl(u"http://h"), FUrlHttpHandler::kPort);
    EXPECT_EQ(plain.getText(), "GET / HTTP/1.0\r\nHost: h\r\n");
    odd.get(FUrl(u"http://h:40000/x"), FUrlHttpHandler::kPort);
    EXPECT_EQ(odd.getText(), "GET /x HTTP/1.0\r\nHost: h:40000\r\n");
    secure.get(FUrl(u"https://h/x"), FUrlHttpsHandler::kPort);
    EXPECT_EQ(secure.getText(), "GET /x HTTP/1.0\r\nHost: h\r\n");
    secure.addCredentials("Authorization", FString("ada"), FString(u"\u00e4"));
    EXPECT_EQ(secure.getText(), "GET /x HTTP/1.0\r\nHost: h\r\n") << "Base64 takes 7-bit text alone";
}

TEST_F(Transfer, SendsNoLineThatAUrlBringsAlong)
{
    Peer peer({"HTTP/1.0 200 OK\r\n\r\n"});
    useProxy(peer.port());
    for (const char16* text : {u"http://h/x\r\nEvil: 1", u"http://h\r\nEvil: 1/x", u"https://h\nEvil/x"})
    {
        FUrl url(text);
        EXPECT_TRUE(url.makeHandler());
        EXPECT_FALSE(get(url, *url.getHandler()).isOpen);
    }
    EXPECT_EQ(peer.requests(), Lines{});
}

TEST_F(Transfer, FollowsRedirectionsHoweverMany)
{
    Peer end({"HTTP/1.0 200 OK\r\n\r\nthere"});
    Peer peer(
        [&](const std::string&, size_t index)
        {
            const char* statuses[] = {"301", "302", "307"};
            const std::string next = index < 60 ? peer.url("/" + std::to_string(index)) : end.url("/x");
            return Peer::Answer{locationReply(next, statuses[index % 3])};
        });
    EXPECT_EQ(get(peer.url()), (Outcome{true, 0, "there", "", end.url("/x")}));
    EXPECT_EQ(peer.requests().size(), 61u);
}

TEST_F(Transfer, EndsWhereARedirectionLeavesTheProtocol)
{
    Peer peer({locationReply("https://127.0.0.1:1/x")});
    FUrl url(wide(peer.url()).text16());
    url.makeHandler();
    const IPtr<FUrlHandler> handler = url.getHandler();
    EXPECT_EQ(get(url, *handler), (Outcome{false, 0, "", "", "https://127.0.0.1:1/x"}));
    EXPECT_FALSE(handler->close()) << "nothing is left open";
    ASSERT_TRUE(url.makeHandler());
    EXPECT_TRUE(url.getHandler()->isTypeOf("FUrlHttpsHandler", false)) << "the next one fits the URL";

    Peer ftp({locationReply("ftp://127.0.0.1/x")});
    EXPECT_FALSE(get(ftp.url()).isOpen);
    // A location without a host is taken as it stands, and nobody is there.
    Peer relative({locationReply("/x")});
    EXPECT_EQ(get(relative.url()), (Outcome{false, 0, "", "", "http://:80/x"}));
}

TEST_F(Transfer, OpensAsAFileOfTheFileSystem)
{
    Peer peer({"HTTP/1.0 200 OK\r\n\r\nbody", "HTTP/1.0 404 x\r\n\r\nno"});
    FUrl url(wide(peer.url("/x")).text16());
    FStream* stream = files->openFile(&url, kFileRead, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isTypeOf("FUrlStream", false));
    EXPECT_EQ(readAll(*stream), "body");
    EXPECT_TRUE(files->closeFile(stream));
    EXPECT_EQ(url.getHandler()->getStream(), nullptr);
    EXPECT_EQ(files->openFile(&url, kFileRead, nullptr), nullptr);
}

TEST_F(Transfer, NeverTakesMoreThanAHeadMayHold)
{
    Peer peer({std::string(4 * HttpReplyHead::kLongest, 'a')});
    EXPECT_EQ(get(peer.url()), (Outcome{false, 0, "", "", peer.url()}));
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(freePort())).isOpen) << "nobody is there";
}

TEST_F(Transfer, TakesAReplyThatIsCutAnywhere)
{
    const std::string whole = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody";
    const size_t firstLine = whole.find('\n') + 1, head = whole.find("body");
    Peer peer([&](const std::string&, size_t index) { return Peer::Answer{whole.substr(0, index)}; });
    for (size_t size = 0; size <= whole.size(); size++)
    {
        const Outcome outcome = get(peer.url());
        EXPECT_EQ(outcome.isOpen, size >= firstLine) << size;
        EXPECT_EQ(outcome.body, size > head ? whole.substr(head, size - head) : "") << size;
        EXPECT_EQ(outcome.redirected.empty(), size < firstLine || size >= head) << size;
    }
}

TEST_F(Transfer, EndsWhereTheRequestDoesNotGoOutWhole)
{
    FUrl url(u"http://h/x");
    const auto handler = adopt(new NarrowHandler(url));
    EXPECT_FALSE(handler->open());
    EXPECT_EQ(handler->getStream(), nullptr);
    EXPECT_FALSE(handler->close());
}

// Through a proxy

TEST_F(Transfer, AsksTheProxyForTheWholeUrl)
{
    Peer proxy({"HTTP/1.0 200 OK\r\n\r\nbody"});
    useProxy(proxy.port());
    EXPECT_EQ(get("http://h.invalid/a b?%"), (Outcome{true, 0, "body", "", "http://h.invalid:80/a b?%"}));
    EXPECT_EQ(proxy.requests(),
              Lines{std::string("GET http://h.invalid:80/a b?% HTTP/1.0\r\nHost: h.invalid\r\n") + kAgent});
    set("Use Proxy", 0);
    EXPECT_FALSE(get("http://h.invalid/").isOpen);
    set("Use Proxy", 1);
    set("Proxy Host", "");
    EXPECT_FALSE(get("http://h.invalid/").isOpen) << "a proxy without a name is none";
    EXPECT_EQ(proxy.requests().size(), 1u);
}

TEST_F(Transfer, TellsTheProxyWhoItIsWhenAskedOrTold)
{
    const std::string refusal = "HTTP/1.0 407 x\r\nProxy-Authenticate: Basic realm=\"x\"\r\n\r\n";
    const std::string credentials = "Proxy-Authorization: Basic YWRhOnNlY3JldA==\r\n";
    const std::string begin = "GET http://h.invalid:80/ HTTP/1.0\r\nHost: h.invalid\r\n";
    Peer proxy({refusal, "HTTP/1.0 200 OK\r\n\r\nbody", refusal});
    useProxy(proxy.port());
    useProxyCredentials("ada", "secret");
    EXPECT_TRUE(get("http://h.invalid/").isOpen);
    set("Use Proxy Authentication", 1);
    EXPECT_FALSE(get("http://h.invalid/").isOpen) << "what was refused isn't sent again and again";
    const std::string known = begin + credentials + kAgent;
    EXPECT_EQ(proxy.requests(), (Lines{begin + kAgent, known, known, known}));

    set("Use Proxy", 0);
    Peer direct({refusal});
    EXPECT_FALSE(get(direct.url()).isOpen);
    EXPECT_EQ(direct.requests(), Lines{"GET / HTTP/1.0\r\n" + hostLine(direct) + kAgent})
        << "only the proxy gets to know them";
}

// The user's name and password

TEST_F(Transfer, AsksTheUserUntilTheServerIsContent)
{
    const std::string refusal = "HTTP/1.0 401 x\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n";
    Peer peer(
        [&](const std::string& request, size_t)
        {
            const bool isRight =
                request.find("Authorization: Basic YWRhOnNlY3JldA==\r\n") != std::string::npos;
            return Peer::Answer{isRight ? "HTTP/1.0 200 OK\r\n\r\nbody" : refusal};
        });
    FUrl url(wide("http://ada:wrong@127.0.0.1:" + std::to_string(peer.port())).text16());
    const auto handler = adopt(new Asked<FUrlHttpHandler>(url));
    std::vector<std::string> shown;
    handler->user = [&](FString& name, FString& secret)
    {
        shown.push_back(utf8(name) + ":" + utf8(secret));
        secret = shown.size() == 1 ? u"mistyped" : u"secret";
        return true;
    };
    EXPECT_EQ(get(url, *handler), (Outcome{true, 0, "body", "", peer.url()}));
    EXPECT_EQ(shown, (Lines{"ada:wrong", "ada:mistyped"})) << "the user goes on from what is known";
    EXPECT_TRUE(get(url, *handler).isOpen);
    EXPECT_EQ(handler->questions, 2) << "what was right is kept";

    handler->user = [](FString&, FString&) { return false; };
    FUrl other(wide(peer.url()).text16());
    const auto cancelling = adopt(new Asked<FUrlHttpHandler>(other));
    EXPECT_FALSE(get(other, *cancelling).isOpen);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(get(peer.url()).isOpen) << "nobody can type on a console";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Authentication Required\n");
    cancelling->user = handler->user = [](FString& name, FString& secret)
    {
        name = u"ada";
        secret = u"secret";
        return true;
    };
    EXPECT_TRUE(cancelling->open()) << "the main thread needs no messages to ask";
}

TEST_F(Transfer, KeepsCredentialsFromOtherServers)
{
    const std::string refusal = "HTTP/1.0 401 x\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n";
    Peer stranger({"HTTP/1.0 200 OK\r\n\r\nbody"});
    Peer peer(
        [&](const std::string&, size_t index)
        {
            const std::string answers[] = {refusal, locationReply(peer.url("/same")),
                                           locationReply(stranger.url())};
            return Peer::Answer{answers[index]};
        });
    EXPECT_TRUE(getAs(peer.url(), u"ada", u"secret").isOpen);
    const std::string authorization = "Authorization: Basic YWRhOnNlY3JldA==";
    ASSERT_EQ(peer.requests().size(), 3u);
    EXPECT_NE(peer.requests()[2].find(authorization), std::string::npos) << "the same server";
    ASSERT_EQ(stranger.requests().size(), 1u);
    EXPECT_EQ(stranger.requests()[0].find("Authorization"), std::string::npos) << "another port";

    // The handler stays when the URL's owner names another server.
    Peer first({refusal, "HTTP/1.0 200 OK\r\n\r\n"});
    FUrl url(wide(first.url()).text16());
    const auto handler = adopt(new Asked<FUrlHttpHandler>(url));
    handler->user = [](FString& name, FString& secret)
    {
        name = u"ada";
        secret = u"secret";
        return true;
    };
    EXPECT_TRUE(get(url, *handler).isOpen);
    url.setUrl(wide(stranger.url()).text16());
    EXPECT_TRUE(get(url, *handler).isOpen);
    EXPECT_EQ(handler->questions, 1);
    EXPECT_EQ(stranger.requests().back().find("Authorization"), std::string::npos);
}
