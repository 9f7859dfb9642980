#!/usr/bin/env python3
"""Writes the generated part of sample-content/: the news feed and its story pages, the podcast
feed, the squad feed and profile pages, the videos feed and pages, and the two Twitter feeds with
their profile pages. Each feed and its pages come from one table here, so links, sizes and
durations always agree. Run it after tools/artwork (it reads picture sizes):

    tools/content-server/make_sample_content.py

The podcast audio is not committed: the build writes it into its own folder, which the content
server serves beside sample-content/ (content-server --generated DIR):

    tools/content-server/make_sample_content.py --audio DIR

The club configuration, the news-source table and the forum and match-day pages are written by
hand and left alone. {{MAIN_BASE}} and {{SECOND_BASE}} are filled in by the content server.
"""

import html
from email.utils import parsedate_to_datetime
import math
import os
import re
import struct
import sys
from xml.sax.saxutils import escape, quoteattr

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sample-content")
ROOT = os.path.normpath(ROOT)
MAIN = "{{MAIN_BASE}}"
SECOND = "{{SECOND_BASE}}"

NS = {
    "dc": "http://purl.org/dc/elements/1.1/",
    "media": "http://search.yahoo.com/mrss/",
    "feedburner": "http://rssnamespace.org/feedburner/ext/1.0",
    "atom": "http://www.w3.org/2005/Atom",
    "itunes": "http://www.itunes.com/dtds/podcast-1.0.dtd",
}

# The tokens of the club configuration's newsSources, in its order; "first match wins" is
# checked below for every story.
TOKENS = ["corvanefc", "harbourgazette", "gazetteonline", "tidewatersport", "corvaneecho", "lanternfm",
          "ravenzine"]
SOURCE_NAMES = {
    "corvanefc": "Corvane FC", "harbourgazette": "Harbour Gazette", "gazetteonline": "Harbour Gazette Online",
    "tidewatersport": "Tidewater Sport", "corvaneecho": "Corvane Echo", "lanternfm": "Lantern FM",
    "ravenzine": "The Raven Zine", "coastwire": "Coast Wire", "coastalleague": "Coastal League",
}

# Each story: source folder, slug, title exactly as it stands in the feed's XML (some titles
# arrive escaped once too often, as real feeds do), author, categories, date, picture, summary,
# body paragraphs and the slugs of related stories.
STORIES = [
    ("corvanefc", "okafor-winner-sinks-port-ellery", "Okafor#39;s late winner sinks Port Ellery",
     "Sam Pryor", ["First team", "Match report"], "Sat, 14 Sep 2024 17:10:00 +0100", "match-action.jpg",
     "Daniel Okafor struck in the 88th minute to keep Corvane top of the Coastal League.",
     ["Daniel Okafor waited 87 minutes for his chance and took it without a second look, sweeping Callum "
      "Hart's low cross into the far corner to send the Quay into raptures.",
      "Port Ellery had defended deep all afternoon and twice went close on the break, but Jamie Cole saved "
      "well from Reece Daley and Tomasz Lind cleared a header off the line before the break.",
      "Gareth Lowe said afterwards that patience had won the day: \"We kept the ball, we kept our shape, and "
      "we kept believing. That is what good sides do.\""],
     ["lowe-we-go-again", "match-ratings-port-ellery"]),
    ("harbourgazette", "lowe-we-go-again", "Lowe: &amp;quot;We go again on Saturday&amp;quot;",
     "Megan Harris", ["First team"], "Sat, 14 Sep 2024 19:30:00 +0100", "press-room.jpg",
     "The Corvane manager refused to get carried away after a fourth win in five.",
     ["Gareth Lowe has urged his players to keep their feet on the ground after the win over Port Ellery "
      "stretched Corvane's lead at the top to three points.",
      "\"It is September,\" Lowe said. \"Nobody hands out medals in September. We go again on Saturday at "
      "Kingsbridge, and that is a hard place to go.\""],
     ["okafor-winner-sinks-port-ellery"]),
    ("corvaneecho", "match-ratings-port-ellery", "Ratings: Hart and Okafor shine as Ravens grind it out",
     "Priya Nair", ["Match report", "Opinion"], "Sat, 14 Sep 2024 18:45:00 +0100", "match-action.jpg",
     "Our player-by-player verdict on a patient win at the Quay.",
     ["Jamie Cole 7: one fine save from Daley, otherwise a quiet afternoon. Tomasz Lind 8: the goal-line "
      "clearance was worth a point on its own.",
      "Callum Hart 8: tireless on the right and his cross for the winner was perfect. Daniel Okafor 7: "
      "starved of service until the moment that mattered."],
     ["okafor-winner-sinks-port-ellery"]),
    ("tidewatersport", "kingsbridge-preview", "Preview: Kingsbridge Athletic v Corvane",
     "Tom Ashdown", ["First team", "Preview"], "Thu, 19 Sep 2024 12:00:00 +0100", "floodlights.jpg",
     "Corvane travel to Kingsbridge with Lind a doubt after picking up a knock in training.",
     ["Kingsbridge have won their last three at home and will fancy their chances against a Corvane side "
      "that may be without its captain.",
      "Tomasz Lind twisted an ankle on Tuesday and will be assessed on Friday. Kofi Mensah would partner "
      "Ben Achterberg if Lind misses out."],
     ["lind-fitness-update"]),
    ("corvanefc", "lind-fitness-update", "Team news: Lind&amp;#39;s ankle improving ahead of Kingsbridge",
     "Club media", ["First team", "Team news"], "Fri, 20 Sep 2024 13:15:00 +0100", "training.jpg",
     "The captain trained with the group on Friday morning.",
     ["Tomasz Lind came through a full session on Friday and is in contention for the trip to Kingsbridge, "
      "the club's medical team have confirmed.",
      "Idris Bello remains out with a hamstring strain and is expected back after the international break."],
     ["kingsbridge-preview"]),
    ("gazetteonline", "summer-camp-day-two", "Summer camp; day two in pictures",
     "Megan Harris", ["Community", "Academy"], "Wed, 07 Aug 2024 16:00:00 +0100", "training.jpg",
     "Two hundred young Ravens took over the training ground for the second day of the summer camp.",
     ["Day two of the club's summer camp brought sunshine, sand and a penalty shoot-out against Jamie Cole "
      "that the goalkeeper will not be allowed to forget.",
      "The camp runs until Friday and places for next year open in the spring."],
     ["academy-intake-2024"]),
    ("corvanefc", "academy-intake-2024", "Academy amp; Youth: eleven scholars join for 2024",
     "Club media", ["Academy"], "Mon, 05 Aug 2024 10:00:00 +0100", "training.jpg",
     "Eleven first-year scholars have signed on at the Harbourside training ground.",
     ["Eleven young players begin their two-year scholarships this week, three of them from Corvane itself "
      "and two from the club's partner school in Saltcote.",
      "Academy manager Lucy Barnard said the group was the strongest the club has recruited in a decade."],
     ["summer-camp-day-two"]),
    ("harbourgazette", "fish-and-chip-van-returns", "Quayside fish &amp;amp; chip van returns to the Quay",
     "Alan Rudd", ["Community", "Matchday"], "Tue, 13 Aug 2024 09:20:00 +0100", "harbour.jpg",
     "Matchday favourite Salty's is back behind the East Stand after a year away.",
     ["Supporters who missed their half-time haddock last season can rejoice: Salty's, the van that served "
      "the Quay for thirty years, is back behind the East Stand from Saturday.",
      "Owner Jean Salter said the new pitch-side licence had taken \"longer than a cup run\" to arrange."],
     []),
    ("tidewatersport", "sponsor-harbour-bank", "Harbour Bank &amp;amp;amp; Trust renews shirt deal",
     "Tom Ashdown", ["Club news", "Business"], "Thu, 01 Aug 2024 11:00:00 +0100", "supporters.jpg",
     "The club's long-standing shirt sponsor has signed on for three more seasons.",
     ["Harbour Bank and Trust will stay on the front of Corvane's shirts until 2027 after agreeing a new "
      "three-year deal, the club announced on Thursday.",
      "The bank has sponsored the club since 2011 and also funds the women's team and the academy minibus."],
     ["home-kit-launch"]),
    ("corvanefc", "home-kit-launch", "Navy and gold: the 2024/25 home kit is here",
     "Club media", ["Club news", "Retail"], "Fri, 26 Jul 2024 18:00:00 +0100", "supporters.jpg",
     "Inspired by the harbour light, the new home shirt goes on sale on Saturday.",
     ["The new home shirt returns to the deep navy of the 1950s, with a gold collar and a small lighthouse "
      "stitched inside the neck.",
      "Shirts are on sale from the club shop at the Quay and online; season-ticket holders get ten per cent "
      "off until the end of August."],
     ["sponsor-harbour-bank"]),
    ("corvaneecho", "fans-forum-stadium-plans", "Fans&#39; forum: stadium plans on the table",
     "Priya Nair", ["Club news", "Supporters"], "Wed, 11 Sep 2024 21:40:00 +0100", "supporters.jpg",
     "The board took questions on the proposed North Stand for almost two hours.",
     ["Chairman Robert Keane told the supporters' forum that a planning application for a new 2,000-seat "
      "North Stand would be submitted before Christmas.",
      "Questions on ticket prices, safe standing and the away end's roof were answered in turn; minutes will "
      "be published on the club website."],
     ["season-ticket-sales"]),
    ("lanternfm", "lantern-commentary-returns", "Full commentary of every league game on Lantern FM",
     "Lantern FM Sport", ["Matchday", "Media"], "Mon, 29 Jul 2024 08:00:00 +0100", "press-room.jpg",
     "Dave Kerslake and Ruth Obi are back behind the microphone for another season.",
     ["Lantern FM will broadcast full commentary of all 46 league games this season, home and away, on "
      "97.3 FM and online.",
      "The station's coverage starts at two o'clock with the Ravens Roundup phone-in."],
     []),
    ("ravenzine", "zine-issue-41", "The Raven Zine issue 41: away days, old kits and a quiz",
     "The Raven Zine", ["Supporters", "Opinion"], "Fri, 06 Sep 2024 15:00:00 +0100", "supporters.jpg",
     "Out now: the fanzine's first issue of the season, on sale outside the Quay.",
     ["Issue 41 has a long read on the 1989 cup run, a ranking of every away kit since the war, and the "
      "fiendish back-page quiz.",
      "Sellers will be at the corner of Net Lane and the Quay from one o'clock on Saturday."],
     ["fans-forum-stadium-plans"]),
    ("coastwire", "coastal-league-fixtures-released", "Coastal League fixtures released for 2024/25",
     "Coast Wire", ["League"], "Wed, 19 Jun 2024 09:00:00 +0100", "floodlights.jpg",
     "Corvane open at home to Marlow Town on the first Saturday of August.",
     ["The Coastal League fixture list has been published, with Corvane at home to Marlow Town on opening "
      "day and away at Saltcote United on Boxing Day.",
      "The season ends on the first weekend of May with a trip to Hallam Cross."],
     ["marlow-share-six-goals"]),
    ("harbourgazette", "marlow-share-six-goals", "Corvane amp; Marlow share six-goal thriller",
     "Alan Rudd", ["First team", "Match report"], "Sat, 03 Aug 2024 17:05:00 +0100", "match-action.jpg",
     "An opening day to remember ends 3-3 after Marlow's stoppage-time equaliser.",
     ["Corvane led three times and were pegged back three times as the season opened with a draw that left "
      "both managers exhausted.",
      "Okafor, Hart and a Luca Ferri free kick put the Ravens ahead, but Marlow's Kai Ellison levelled with "
      "the last kick of the game."],
     ["okafor-winner-sinks-port-ellery"]),
    ("corvanefc", "season-ticket-sales", "Season tickets: record sales for the North Stand",
     "Club media", ["Club news", "Tickets"], "Mon, 22 Jul 2024 12:00:00 +0100", "supporters.jpg",
     "Over 4,100 season tickets have been sold, the most since the ground was rebuilt.",
     ["The club has sold 4,112 season tickets for the new campaign, beating the previous record set in "
      "1998.",
      "A small number of seats remain in the West Stand upper tier."],
     ["fans-forum-stadium-plans"]),
    ("tidewatersport", "wright-new-deal", "Wright signs new four-year deal",
     "Tom Ashdown", ["First team", "Transfers"], "Tue, 10 Sep 2024 14:30:00 +0100", "press-room.jpg",
     "The academy graduate has committed his future to the club until 2028.",
     ["Ellis Wright, 21, has signed a new contract that runs until the summer of 2028, ending speculation "
      "about interest from higher up the pyramid.",
      "\"This badge means everything to my family,\" Wright said. \"I have been coming to the Quay since I "
      "was four.\""],
     ["academy-intake-2024"]),
    ("corvaneecho", "women-cup-draw", "Corvane Women drawn at home in the county cup",
     "Priya Nair", ["Women", "Cup"], "Mon, 09 Sep 2024 19:00:00 +0100", "trophy.jpg",
     "Holders Corvane Women will host Brackley Vale in the second round.",
     ["Corvane Women begin the defence of the county cup at home to Brackley Vale on Sunday 29 September.",
      "The game kicks off at two o'clock at the Quay, with free entry for season-ticket holders."],
     []),
    ("gazetteonline", "lighthouse-charity-walk", "Players swap boots for wellies on lighthouse walk",
     "Megan Harris", ["Community", "Charity"], "Sun, 08 Sep 2024 18:00:00 +0100", "harbour.jpg",
     "The squad raised over four thousand pounds for the lifeboat station.",
     ["Twenty players and staff walked the twelve miles from the Quay to Corvane Point lighthouse and back "
      "on Sunday, raising money for the town's lifeboat.",
      "Jamie Cole finished first, which his team-mates put down to his goalkeeper's gloves keeping his hands "
      "warm."],
     []),
    ("corvanefc", "kingsbridge-report", "Report: Kingsbridge Athletic 1-1 Corvane",
     "Sam Pryor", ["First team", "Match report"], "Sat, 21 Sep 2024 17:05:00 +0100", "match-action.jpg",
     "A point on the road as Lind returns and Ferri's free kick cancels out an early goal.",
     ["Corvane came from behind to take a point at Kingsbridge, where Luca Ferri's curling free kick ten "
      "minutes after half-time answered Jack Mould's early header.",
      "Tomasz Lind returned from his ankle injury and was outstanding in the second half."],
     ["kingsbridge-preview", "lind-fitness-update"]),
    ("harbourgazette", "ticket-news-saltcote", "Ticket news &amp;lt;b&amp;gt;updated&amp;lt;/b&amp;gt;: Saltcote away",
     "Alan Rudd", ["Tickets"], "Mon, 23 Sep 2024 10:00:00 +0100", "supporters.jpg",
     "The away allocation for Boxing Day has been doubled.",
     ["Saltcote United have agreed to open a second block of the away end, doubling Corvane's allocation to "
      "1,200 for the Boxing Day derby.",
      "Tickets go on sale to members on Monday and to everyone else a week later."],
     ["coastal-league-fixtures-released"]),
    ("lanternfm", "ravens-roundup-hart", "Ravens Roundup: Hart on crosses, coffee and Kingsbridge",
     "Lantern FM Sport", ["Media", "First team"], "Mon, 23 Sep 2024 18:00:00 +0100", "press-room.jpg",
     "The winger joined the phone-in to answer your questions.",
     ["Callum Hart was this week's guest on Ravens Roundup, taking calls about his crossing, his coffee order "
      "and the point at Kingsbridge.",
      "Listen again on the Lantern FM website until next Monday."],
     ["kingsbridge-report"]),
    ("corvaneecho", "under-18s-win-again", "Under-18s make it five from five",
     "Priya Nair", ["Academy"], "Sun, 22 Sep 2024 16:30:00 +0100", "training.jpg",
     "A 4-0 win over Hallam Cross keeps the young Ravens perfect.",
     ["Corvane's under-18s stayed top of their division with a 4-0 win over Hallam Cross, first-year scholar "
      "Kian Holt scoring twice.",
      "They have scored 19 goals in five games and conceded two."],
     ["academy-intake-2024"]),
    ("corvanefc", "goal-of-the-month-august", "Vote: August goal of the month",
     "Club media", [], "Sun, 01 Sep 2024 12:00:00 +0100", "match-action.jpg",
     "Five contenders, one vote: pick your favourite goal of August.",
     ["Ferri's free kick against Marlow, Hart's solo run at Northam and Okafor's overhead kick at Brackley "
      "are among the five goals on the shortlist.",
      "Voting closes at midnight on Friday; the winner will be presented before the Port Ellery game."],
     ["marlow-share-six-goals"]),
    ("tidewatersport", "northam-report", "Hart double sees off Northam Rovers",
     "Tom Ashdown", ["First team", "Match report"], "Sat, 17 Aug 2024 17:00:00 +0100", "floodlights.jpg",
     "Callum Hart scored either side of half-time as Corvane won 2-0 at Northam.",
     ["Callum Hart's first goal came from a fine solo run down the right; his second from a rebound after "
      "Okafor's shot was parried.",
      "It was Corvane's first clean sheet of the season."],
     ["goal-of-the-month-august"]),
    ("coastalleague", "referee-appointments", "Match officials named for the weekend",
     "Coastal League", ["League"], "Thu, 19 Sep 2024 16:00:00 +0100", "floodlights.jpg",
     "The league has published the officials for this weekend's games.",
     ["Chris Tallow will referee Kingsbridge Athletic against Corvane, assisted by Maria Lowry and Dev Patel.",
      "The fourth official is Simon Hurst."],
     ["kingsbridge-preview"]),
    ("ravenzine", "zine-away-day-guide", "Away day guide: Kingsbridge, pies and the ferry home",
     "The Raven Zine", ["Supporters"], "Wed, 18 Sep 2024 20:00:00 +0100", "harbour.jpg",
     "Everything a travelling Raven needs for Saturday.",
     ["The away end at Kingsbridge opens at half past one; the pies are at the back of the stand, and the "
      "last ferry home leaves at twenty past seven.",
      "Travel club coaches leave the Quay at eleven sharp."],
     ["kingsbridge-preview"]),
    ("harbourgazette", "keane-interview", "Keane: &amp;quot;The North Stand will be built&amp;quot;",
     "Megan Harris", ["Club news", "Interview"], "Thu, 12 Sep 2024 07:00:00 +0100", "press-room.jpg",
     "The chairman talks money, planning and patience.",
     ["Robert Keane says the club can pay for the North Stand without borrowing, thanks to the season-ticket "
      "record and the new sponsorship deal.",
      "\"We have been talking about this stand since I was a boy on the terraces,\" he said. \"It will be "
      "built.\""],
     ["fans-forum-stadium-plans", "sponsor-harbour-bank"]),
    ("corvanefc", "brackley-cup-report", "Cup: Corvane 2-0 Brackley Vale",
     "Sam Pryor", ["First team", "Cup", "Match report"], "Tue, 27 Aug 2024 21:45:00 +0100", "floodlights.jpg",
     "Goals from Okafor and Mensah send the Ravens into round two.",
     ["Daniel Okafor's overhead kick and a Kofi Mensah header from a corner saw Corvane past Brackley Vale "
      "under the lights at the Quay.",
      "The second-round draw takes place on Thursday evening."],
     ["goal-of-the-month-august"]),
    ("corvaneecho", "quay-pitch-relaid", "Under the hood: how the Quay pitch was relaid",
     "Priya Nair", ["Club news"], "Wed, 24 Jul 2024 11:00:00 +0100", "match-action.jpg",
     "Head groundsman Pete Orme on sand, seed and salt air.",
     ["The pitch at the Quay was stripped to the sand this summer and sown with a salt-tolerant rye, the "
      "first full relay since 2009.",
      "Orme says the sea wind is both his best friend and his worst enemy."],
     []),
    ("tidewatersport", "saltcote-derby-history", "Derby history: a century of Corvane v Saltcote",
     "Tom Ashdown", ["History", "Opinion", "League"], "Sun, 15 Sep 2024 10:00:00 +0100", "trophy.jpg",
     "From the 1921 mud bath to the 1989 cup semi-final.",
     ["The first recorded meeting between Corvane and Saltcote United was a 1-1 draw played in ankle-deep "
      "mud in January 1921.",
      "The most famous came in 1989, when a Joe Pardew header sent Corvane to the county cup final."],
     ["ticket-news-saltcote"]),
    ("gazetteonline", "new-bus-route-matchdays", "New matchday bus route from the station",
     "Alan Rudd", ["Matchday", "Community"], "Fri, 16 Aug 2024 08:30:00 +0100", "harbour.jpg",
     "A shuttle will run from Corvane station to the Quay on home matchdays.",
     ["The number 49 shuttle will run every ten minutes from two hours before kick-off, and for an hour "
      "after the final whistle.",
      "Fares are one pound each way and children travel free."],
     []),
]

NEWS_AUTHOR_PREFIX_ITEM = "fans-forum-stadium-plans"  # this item declares dc under the prefix "dcterms"
PERMALINK_ITEMS = {"okafor-winner-sinks-port-ellery", "kingsbridge-report", "season-ticket-sales",
                   "women-cup-draw", "zine-issue-41"}


def write(relative, text):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_bytes(relative, data, root=ROOT):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def size_of(relative):
    return os.path.getsize(os.path.join(ROOT, relative))


def story_path(source, slug):
    return "stories/%s/%s.html" % (source, slug)


def plain_title(title_xml):
    """The title as a reader should see it, for the story pages themselves."""
    text = html.unescape(title_xml.replace("&amp;", "&"))
    text = html.unescape(text)
    text = text.replace("#39;", "'").replace(" amp; ", " & ")
    return re.sub(r"<[^>]+>", "", text)


def page(title, body, css="/css/site.css"):
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%s</title>\n<link rel=\"stylesheet\" href=\"%s\">\n</head>\n<body>\n%s</body>\n</html>\n"
            % (html.escape(title), css, body))


def story_pages():
    by_slug = {s[1]: s for s in STORIES}
    for source, slug, title_xml, creator, categories, date, picture, summary, paragraphs, related in STORIES:
        title = plain_title(title_xml)
        body = ["<header class=\"masthead\"><a href=\"/stories/%s/\">%s</a></header>\n"
                % (source, html.escape(SOURCE_NAMES[source]))]
        body.append("<article>\n<h1>%s</h1>\n" % html.escape(title))
        body.append("<p class=\"byline\">By %s &middot; %s</p>\n" % (html.escape(creator), html.escape(date)))
        body.append("<figure><img src=\"/pictures/%s\" alt=\"\" width=\"480\" height=\"270\"></figure>\n" % picture)
        body.append("<p class=\"lead\">%s</p>\n" % html.escape(summary))
        for paragraph in paragraphs:
            body.append("<p>%s</p>\n" % html.escape(paragraph, quote=False))
        if categories:
            body.append("<p class=\"tags\">%s</p>\n" % " ".join(
                "<span>%s</span>" % html.escape(c) for c in categories))
        body.append("</article>\n")
        if related:
            body.append("<aside><h2>Related</h2>\n<ul>\n")
            for other in related:
                o = by_slug[other]
                body.append("<li><a href=\"/%s\">%s</a></li>\n" % (story_path(o[0], o[1]),
                                                                  html.escape(plain_title(o[2]))))
            body.append("</ul>\n</aside>\n")
        write(story_path(source, slug), page(title, "".join(body)))

    # Each source's front page lists its stories.
    for source in sorted({s[0] for s in STORIES}):
        items = "".join("<li><a href=\"/%s\">%s</a></li>\n" % (story_path(s[0], s[1]),
                                                              html.escape(plain_title(s[2])))
                        for s in STORIES if s[0] == source)
        body = ("<header class=\"masthead\">%s</header>\n<article>\n<h1>Latest from %s</h1>\n<ul>\n%s</ul>\n"
                "</article>\n" % (html.escape(SOURCE_NAMES[source]), html.escape(SOURCE_NAMES[source]), items))
        write("stories/%s/index.html" % source, page(SOURCE_NAMES[source], body))


def first_token(link):
    for token in TOKENS:
        if token in link:
            return token
    return None


def news_feed():
    used = set()
    items = []
    # Newest first, as the feed mill writes it; guids keep the table's numbering.
    numbered = sorted(enumerate(STORIES, 1), key=lambda s: parsedate_to_datetime(s[1][5]), reverse=True)
    for number, (source, slug, title_xml, creator, categories, date, picture, summary, _, _) in numbered:
        link = "%s/%s" % (MAIN, story_path(source, slug))
        expected = source if source in TOKENS else None
        if first_token(link) != expected:
            sys.exit("story %s matches %s, not %s" % (slug, first_token(link), expected))
        used.add(expected)
        creator_prefix = "dcterms" if slug == NEWS_AUTHOR_PREFIX_ITEM else "dc"
        declare = (" xmlns:dcterms=\"%s\"" % NS["dc"]) if creator_prefix == "dcterms" else ""
        if slug in PERMALINK_ITEMS:
            guid = "<guid isPermaLink=\"true\">%s</guid>" % link
        else:
            guid = "<guid isPermaLink=\"false\">corvane-49-news-%04d</guid>" % (1000 + number)
        picture_path = "pictures/" + picture
        description = ("<p><img src=\"%s/%s\" alt=\"\" width=\"480\" height=\"270\"/></p><p>%s</p>"
                       % (MAIN, picture_path, html.escape(summary)))
        # Half the descriptions come as CDATA, half escaped, as the feeds that the server mixes do.
        if number % 2:
            description_xml = "<![CDATA[%s]]>" % description
        else:
            description_xml = escape(description)
        lines = ["    <item%s>" % declare,
                 "      <title>%s</title>" % title_xml,
                 "      <link>%s</link>" % link,
                 "      <description>%s</description>" % description_xml,
                 "      <%s:creator>%s</%s:creator>" % (creator_prefix, escape(creator), creator_prefix)]
        lines += ["      <category>%s</category>" % escape(c) for c in categories]
        lines += ["      <pubDate>%s</pubDate>" % date,
                  "      %s" % guid,
                  "      <media:content url=\"%s/%s\" fileSize=\"%d\" type=\"image/jpeg\"/>"
                  % (MAIN, picture_path, size_of(picture_path)),
                  "      <feedburner:origLink>%s</feedburner:origLink>" % link,
                  "    </item>"]
        items.append("\n".join(lines))
    missing = set(TOKENS) - used
    if missing:
        sys.exit("no story for %s" % ", ".join(sorted(missing)))

    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<rss version=\"2.0\" xmlns:dc=\"%s\" xmlns:media=\"%s\" xmlns:feedburner=\"%s\" xmlns:atom=\"%s\">\n"
            "  <channel>\n"
            "    <title>Corvane: latest news</title>\n"
            "    <link>%s/stories/corvanefc/</link>\n"
            "    <description>Every story about Corvane from the club, the papers, the radio and the fanzine."
            "</description>\n"
            "    <language>en-gb</language>\n"
            "    <atom:link href=\"%s/feedmill/news.php?club=49\" rel=\"self\" type=\"application/rss+xml\"/>\n"
            "    <lastBuildDate>Mon, 23 Sep 2024 18:05:00 +0100</lastBuildDate>\n"
            "%s\n  </channel>\n</rss>\n"
            % (NS["dc"], NS["media"], NS["feedburner"], NS["atom"], MAIN, MAIN, "\n".join(items)))
    write("feedmill/news-49.rss", text)


# Podcast episodes. The audio is of our own making: speech-like tones (syllables that glide in
# pitch, with harmonics and pauses between phrases), 8-bit mono at 8,000 Hz, one to three minutes.
# It is not committed: the build writes it (this script with --audio), and the feed's length and
# duration come from the same table, so they always agree.
# Each: file name, title as it stands in the XML, date, summary, subtitle, keywords, seconds, the
# voice's base pitch in Hz.
EPISODES = [
    ("raven-nest-01", "Episode 12: Kingsbridge, Lind and the long ball", "Sun, 22 Sep 2024 20:00:00 +0100",
     "Sam and Priya pick over the point at Kingsbridge, and Tomasz Lind joins us from the physio room.",
     "Kingsbridge, Lind's return, the week ahead", "kingsbridge,lind,coastal league", 125, 118),
    ("raven-nest-02", "Episode 11: The North Stand special", "Sun, 15 Sep 2024 20:00:00 +0100",
     "Chairman Robert Keane answers your questions on the stadium plans, with Megan Harris of the Gazette.",
     "The chairman on the new stand", "stadium,north stand,keane", 178, 104),
    ("raven-nest-03", "Episode 10: Okafor&#x27;s late show", "Sun, 08 Sep 2024 20:00:00 +0100",
     "Daniel Okafor on his winner against Port Ellery, and what Gareth Lowe said at half time.",
     "Okafor's winner and the dressing room", "okafor,port ellery,lowe", 96, 131),
    ("raven-nest-04", "Episode 9: Academy week", "Sun, 01 Sep 2024 20:00:00 +0100",
     "The under-18s, the new coaching staff and three names to watch this season.",
     "The academy and three names to watch", "academy,under-18s,youth", 142, 176),
    ("raven-nest-05", "Episode 8: Transfer deadline &amp; the Mensah deal", "Sun, 25 Aug 2024 20:00:00 +0100",
     "Kofi Mensah signs, two loans go out, and Priya explains the fee in plain words.",
     "Deadline day, Mensah and the loans", "transfers,mensah,deadline", 163, 112),
    ("raven-nest-06", "Episode 7: Away days", "Sun, 18 Aug 2024 20:00:00 +0100",
     "Supporters tell us about the long trip to Marlow and the best pie on the coast.",
     "Travelling fans and the long road", "away,marlow,supporters", 88, 142),
    ("raven-nest-07", "Episode 6: Opening day &amp; the six-goal draw", "Sun, 11 Aug 2024 20:00:00 +0100",
     "Marlow 3-3, the new kit and a season preview with Lantern FM's Dave Kerslake.",
     "Opening day and a season preview", "marlow,season preview,kit", 151, 121),
    ("raven-nest-08", "Episode 5: Pre-season in the hills", "Sun, 04 Aug 2024 20:00:00 +0100",
     "Training camp, the fitness tests and why nobody likes the hill sprints.",
     "Pre-season camp", "pre-season,training,fitness", 74, 165),
    ("raven-nest-09", "Episode 4: The women&#x27;s team goes up", "Sun, 28 Jul 2024 20:00:00 +0100",
     "Promotion for Corvane Women, with captain Hannah Doyle and a look at the new league.",
     "Corvane Women promoted", "women,promotion,doyle", 134, 188),
    ("raven-nest-10", "Episode 3: Kit launch and the crest debate", "Sun, 21 Jul 2024 20:00:00 +0100",
     "The new home shirt, the old crest and a fan vote that went down to the wire.",
     "The kit and the crest", "kit,crest,vote", 67, 127),
    ("raven-nest-11", "Episode 2: The season in numbers", "Sun, 14 Jul 2024 20:00:00 +0100",
     "Goals, clean sheets and one very long throw: last season told by its statistics.",
     "Last season by the numbers", "statistics,review,season", 117, 109),
    ("raven-nest-12", "Episode 1: Welcome to the Raven&#x27;s Nest", "Sun, 07 Jul 2024 20:00:00 +0100",
     "Sam and Priya introduce the club's new podcast and say what is coming up.",
     "The first episode", "introduction,podcast", 61, 137),
]
RATE = 8000


def wav_size(seconds):
    return 44 + RATE * seconds


def syllable_bank(pitch, rng):
    """A few dozen syllables of one voice: a pitch glide with harmonics under a smooth envelope."""
    bank = []
    for _ in range(36):
        length = int(RATE * rng.uniform(0.11, 0.26))
        start = pitch * rng.uniform(0.85, 1.25)
        end = start * rng.uniform(0.8, 1.15)
        # Two formant-like weights give each syllable its own vowel colour.
        low, high = rng.uniform(0.4, 1.0), rng.uniform(0.1, 0.6)
        phase = 0.0
        out = bytearray(length)
        for i in range(length):
            t = i / length
            f = start + (end - start) * t
            phase += 2 * math.pi * f / RATE
            envelope = math.sin(math.pi * t) ** 1.5
            value = envelope * (0.55 * math.sin(phase) + 0.3 * low * math.sin(2 * phase)
                                + 0.15 * high * math.sin(3 * phase) + 0.08 * high * math.sin(5 * phase))
            out[i] = max(0, min(255, int(round(128 + 100 * value))))
        bank.append(bytes(out))
    return bank


def speech(seconds, pitch, seed):
    """Phrases of three to nine syllables with short gaps, and pauses between the phrases."""
    import random
    rng = random.Random(seed)
    bank = syllable_bank(pitch, rng)
    total = RATE * seconds
    parts = []
    size = 0
    # A quiet lead-in, so that the first second is not a jump.
    parts.append(bytes([128]) * (RATE // 4))
    size += RATE // 4
    while size < total:
        for _ in range(rng.randint(3, 9)):
            syllable = rng.choice(bank)
            gap = bytes([128]) * int(RATE * rng.uniform(0.03, 0.08))
            parts += [syllable, gap]
            size += len(syllable) + len(gap)
        pause = bytes([128]) * int(RATE * rng.uniform(0.25, 0.7))
        parts.append(pause)
        size += len(pause)
    samples = bytearray(b"".join(parts)[:total])
    # The last tenth of a second fades to silence.
    fade = RATE // 10
    for i in range(fade):
        at = total - fade + i
        samples[at] = int(round(128 + (samples[at] - 128) * (fade - i) / fade))
    header = b"RIFF" + struct.pack("<I", 36 + total) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8)
    header += b"data" + struct.pack("<I", total)
    return header + bytes(samples)


def podcast_audio(root):
    for number, (name, _, _, _, _, _, seconds, pitch) in enumerate(EPISODES):
        data = speech(seconds, pitch, 4900 + number)
        assert len(data) == wav_size(seconds)
        write_bytes("audio/%s.wav" % name, data, root)


def podcasts():
    items = []
    for name, title_xml, date, summary, subtitle, keywords, seconds, _ in EPISODES:
        audio = "audio/%s.wav" % name
        description = "<p>%s</p><p>Presented by Sam Pryor and Priya Nair.</p>" % html.escape(summary)
        items.append("\n".join([
            "    <item>",
            "      <title>%s</title>" % title_xml,
            "      <link>%s/podcast/index.html</link>" % SECOND,
            "      <description><![CDATA[%s]]></description>" % description,
            "      <dc:creator>The Raven's Nest</dc:creator>",
            "      <itunes:author>Corvane FC</itunes:author>",
            "      <itunes:explicit>no</itunes:explicit>",
            "      <itunes:keywords>%s</itunes:keywords>" % escape(keywords),
            "      <category>Podcast</category>",
            "      <itunes:subtitle>%s</itunes:subtitle>" % escape(subtitle),
            "      <itunes:summary>%s</itunes:summary>" % escape(summary),
            "      <enclosure url=\"%s/%s\" length=\"%d\" type=\"audio/wav\"/>" % (SECOND, audio, wav_size(seconds)),
            "      <itunes:duration>%02d:%02d:%02d</itunes:duration>" % (seconds // 3600, seconds // 60 % 60,
                                                                          seconds % 60),
            "      <pubDate>%s</pubDate>" % date,
            "      <guid isPermaLink=\"false\">corvane-49-podcast-%s</guid>" % name,
            "    </item>"]))
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<rss version=\"2.0\" xmlns:itunes=\"%s\" xmlns:dc=\"%s\" xmlns:atom=\"%s\">\n"
            "  <channel>\n"
            "    <title>The Raven's Nest: the Corvane podcast</title>\n"
            "    <link>%s/podcast/index.html</link>\n"
            "    <description>The weekly Corvane podcast: match talk, interviews and your questions.</description>\n"
            "    <language>en-gb</language>\n"
            "    <atom:link href=\"%s/fanlane/podcastbyclub.php?clubid=49\" rel=\"self\" type=\"application/rss+xml\"/>\n"
            "    <itunes:author>Corvane FC</itunes:author>\n"
            "    <itunes:owner><itunes:name>Corvane FC media</itunes:name></itunes:owner>\n"
            "    <itunes:image href=\"%s/pictures/crest.png\"/>\n"
            "    <itunes:category text=\"Sports\"/>\n"
            "    <itunes:explicit>no</itunes:explicit>\n"
            "%s\n  </channel>\n</rss>\n"
            % (NS["itunes"], NS["dc"], NS["atom"], SECOND, SECOND, SECOND, "\n".join(items)))
    write("fanlane/podcasts-49.rss", text)
    episodes = "".join("<li><a href=\"/audio/%s.wav\">%s</a></li>\n" % (e[0], html.escape(html.unescape(e[1])))
                       for e in EPISODES)
    write("podcast/index.html", page("The Raven's Nest", "<header class=\"masthead\">The Raven's Nest</header>\n"
                                     "<article>\n<h1>The Raven's Nest: the Corvane podcast</h1>\n"
                                     "<img src=\"/pictures/crest.png\" alt=\"\" width=\"128\" height=\"128\">\n"
                                     "<ul>\n%s</ul>\n</article>\n" % episodes))


# The squad: first name, surname, position, number, nationality. A mononym comes with an empty
# first name, and one entry carries the stray blanks of hand-typed data.
SQUAD = [
    ("Jamie", "Cole", "Goalkeeper", 1, "England"),
    ("Sam", "Brennan", "Defender", 2, "Ireland"),
    ("Adam", "Kerr", "Defender", 3, "Scotland"),
    ("Tomasz", "Lind", "Defender", 4, "Poland"),
    ("Kofi", "Mensah", "Defender", 5, "Ghana"),
    ("Ben", "Achterberg", "Midfielder", 6, "Netherlands"),
    ("Callum", "Hart", "Winger", 7, "England"),
    ("Luca", "Ferri", "Midfielder", 8, "Italy"),
    ("Daniel", "Okafor", "Striker", 9, "Nigeria"),
    ("", "Nen\u00e9", "Midfielder", 10, "Brazil"),
    ("Owen", "Price", "Winger", 11, "Wales"),
    ("Sol", "Adeyemi", "Midfielder", 12, "England"),
    ("Harvey", "Doyle", "Goalkeeper", 13, "England"),
    ("Joel", "Sutton", "Midfielder", 14, "England"),
    ("Theo", "Lancaster", "Defender", 15, "England"),
    ("Marcus", "Reid", "Defender", 16, "Jamaica"),
    (" Finn", "O'Leary ", "Forward", 17, "Ireland"),
    ("Mateus", "Carvalho", "Midfielder", 18, "Portugal"),
    ("Idris", "Bello", "Forward", 19, "France"),
    ("Yusuf", "Demir", "Winger", 20, "Turkey"),
    ("Noah", "Whitlock", "Defender", 21, "England"),
    ("Oskar", "Halvorsen", "Forward", 22, "Norway"),
    ("Ellis", "Wright", "Midfielder", 23, "England"),
    ("Aaron", "Quigley", "Defender", 24, "Northern Ireland"),
    ("Rory", "Maddox", "Goalkeeper", 25, "Scotland"),
]


def player_slug(first, surname):
    name = (first.strip() + "-" + surname.strip()).strip("-").lower()
    return "".join(c for c in name.replace("\u00e9", "e") if c.isalnum() or c == "-")


def squad():
    players = []
    for first, surname, position, number, nationality in SQUAD:
        slug = player_slug(first, surname)
        players.append("\n".join([
            "    <player>",
            "      <firstname>%s</firstname>" % escape(first),
            "      <surname>%s</surname>" % escape(surname),
            "      <position>%s</position>" % position,
            "      <squadno>%d</squadno>" % number,
            "      <playerimg>%s/pictures/squad/%d.jpg</playerimg>" % (SECOND, number),
            "      <playerprofile>%s/squad/%s.html</playerprofile>" % (SECOND, slug),
            "      <nationality>%s</nationality>" % nationality,
            "    </player>"]))
        name = (first.strip() + " " + surname.strip()).strip()
        body = ("<header class=\"masthead\">First team squad</header>\n<article class=\"profile\">\n"
                "<img src=\"/pictures/squad/%d.jpg\" alt=\"\" width=\"120\" height=\"150\">\n"
                "<h1><span class=\"number\">%d</span> %s</h1>\n"
                "<dl><dt>Position</dt><dd>%s</dd><dt>Nationality</dt><dd>%s</dd></dl>\n"
                "<p>%s joined Corvane's first-team squad and wears the number %d shirt this season.</p>\n"
                "<p><a href=\"/squad/index.html\">The whole squad</a></p>\n</article>\n"
                % (number, number, html.escape(name), position, nationality, html.escape(name), number))
        write("squad/%s.html" % slug, page(name, body))
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n  <channel>\n"
            "    <title>Corvane first team squad</title>\n    <link>%s/squad/index.html</link>\n"
            "%s\n  </channel>\n</rss>\n" % (SECOND, "\n".join(players)))
    write("fanlane/squad-49.xml", text)
    rows = "".join("<li><a href=\"/squad/%s.html\">%d %s</a></li>\n"
                   % (player_slug(f, s), n, html.escape((f.strip() + " " + s.strip()).strip()))
                   for f, s, _, n, _ in SQUAD)
    write("squad/index.html", page("Squad", "<header class=\"masthead\">First team squad</header>\n"
                                   "<article>\n<h1>First team squad 2024/25</h1>\n<ul>\n%s</ul>\n</article>\n"
                                   % rows))


# Videos: the feed writes some thumbnail addresses wrapped in "#{...}", which the app strips.
VIDEOS = [
    ("Highlights: Corvane 1-0 Port Ellery", True),
    ("Under the lights: Corvane 2-0 Brackley Vale", False),
    ("Training: finishing drills with Daniel Okafor", True),
    ("The Quay sings: opening day from the North Terrace", False),
    ("Press conference: Gareth Lowe before Kingsbridge", True),
    ("Goal of the month: Wright's volley against Saltcote", True),
    ("Academy: the under-18s' cup run so far", False),
    ("Behind the scenes: kit launch day at the Quay", True),
    ("Highlights: Kingsbridge 2-2 Corvane", False),
    ("Meet the new signing: Oskar Halvorsen", True),
    ("Corvane Women: the road to the cup final", False),
    ("Matchday vlog: away end at Marlow & Tidewater", True),
]


def videos():
    entries = []
    for number, (title, wrapped) in enumerate(VIDEOS, 1):
        picture = "%s/pictures/videos/video-%d.jpg" % (SECOND, number)
        entries.append("\n".join([
            "    <video>",
            "      <title>%s</title>" % escape(title),
            "      <link>%s/videos/%d.html</link>" % (SECOND, number),
            "      <imageurl>%s</imageurl>" % (("#{%s}" % picture) if wrapped else picture),
            "    </video>"]))
        body = ("<header class=\"masthead\">Corvane TV</header>\n<article>\n<h1>%s</h1>\n"
                "<figure><img src=\"/pictures/videos/video-%d.jpg\" alt=\"\" width=\"320\" height=\"180\"></figure>\n"
                "<p>The full video is available to Corvane TV members.</p>\n</article>\n" % (html.escape(title), number))
        write("videos/%d.html" % number, page(title, body))
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n  <channel>\n"
            "    <title>Corvane TV</title>\n    <link>%s/videos/1.html</link>\n%s\n  </channel>\n</rss>\n"
            % (SECOND, "\n".join(entries)))
    write("fanlane/videos-49.xml", text)


# Tweets: text, screen name, display name, date, and for a retweet the account that retweeted it.
PEOPLE = {
    "corvanefc": "Corvane FC", "mags_on_the_quay": "Maggie Doyle", "ravenroost": "The Roost",
    "tidewatersport": "Tidewater Sport", "harbourgazette": "Harbour Gazette", "jonnyquayside": "Jonny Quayside",
    "okafor9": "Daniel Okafor", "tomasz_lind4": "Tomasz Lind", "elliswright23": "Ellis Wright",
    "corvanewomen": "Corvane Women",
    "adamkerr1": "Adam Kerr", "idrisbello7": "Idris Bello", "lucaferri10": "Luca Ferri",
    "corvaneacademy": "Corvane Academy", "lanternfm": "Lantern FM", "quaysidecafe": "Quayside Cafe",
}
SEARCH_TWEETS = [
    ("GOAL! Okafor in the 88th minute! Corvane 1-0 Port Ellery #corvane", "corvanefc",
     "Sat, 14 Sep 2024 16:48:00 +0100", None),
    ("What a finish from @okafor9, what a ball from Hart. Top of the league and staying there #corvane",
     "mags_on_the_quay", "Sat, 14 Sep 2024 16:52:00 +0100", None),
    ("RT @harbourgazette: Lowe: \u201cWe go again on Saturday\u201d %s/stories/harbourgazette/lowe-we-go-again.html"
     " #corvane" % MAIN, "harbourgazette", "Sat, 14 Sep 2024 19:31:00 +0100", ("ravenroost", "The Roost")),
    ("Away day guide for Kingsbridge is up. Ferry times, pies, the lot: "
     "%s/stories/ravenzine/zine-away-day-guide.html #corvane" % MAIN, "ravenroost",
     "Wed, 18 Sep 2024 20:05:00 +0100", None),
    ("[tidewatersport] Preview: Kingsbridge Athletic v Corvane, Lind a doubt "
     "%s/stories/tidewatersport/kingsbridge-preview.html" % MAIN, "tidewatersport",
     "Thu, 19 Sep 2024 12:01:00 +0100", None),
    ("Salty's is back behind the East Stand. Haddock at half-time, all is right with the world #corvane",
     "jonnyquayside", "Tue, 13 Aug 2024 12:40:00 +0100", None),
    ("Full time at Kingsbridge: 1-1. Ferri with a beauty. @tomasz_lind4 back and immense #corvane",
     "corvanefc", "Sat, 21 Sep 2024 16:55:00 +0100", ("mags_on_the_quay", "Maggie Doyle")),
    ("County cup holders @corvanewomen at home to Brackley Vale on the 29th. Free for season ticket holders! "
     "#corvane", "corvanewomen", "Mon, 09 Sep 2024 19:02:00 +0100", None),
]
# More of the hashtag feed: mentions, bracket tags, http and https links, closing curly quotes,
# retweets, tweets without a picture (a fifth field False) and one that tries markup.
SEARCH_TWEETS += [
    ("[lanternfm] Commentary returns for Saturday: 95.4 FM or %s/stories/lanternfm/lantern-commentary-returns.html"
     % MAIN, "lanternfm", "Fri, 20 Sep 2024 17:30:00 +0100", None),
    ("Hart said it best: \u201cAsk @okafor9\u201d #corvane", "mags_on_the_quay",
     "Sat, 21 Sep 2024 19:02:00 +0100", None),
    ("<b>BREAKING</b> <script>alert('gotcha')</script> we sign everyone #corvane", "jonnyquayside",
     "Sun, 22 Sep 2024 09:15:00 +0100", None),
    ("Tickets for Saltcote are on sale now %s/stories/harbourgazette/ticket-news-saltcote.html #corvane" % MAIN,
     "harbourgazette", "Mon, 16 Sep 2024 10:00:00 +0100", None),
    ("Kit launch night was brilliant. Thanks @corvanefc @corvanewomen! #corvane", "quaysidecafe",
     "Thu, 12 Sep 2024 21:40:00 +0100", None),
    ("Season ticket renewals close Friday: https://tickets.corvane.example/renew #corvane", "corvanefc",
     "Mon, 02 Sep 2024 09:00:00 +0100", None),
    ("Under-18s win again! [corvaneacademy] report: %s/stories/corvaneecho/under-18s-win-again.html #corvane" % MAIN,
     "corvaneacademy", "Sat, 07 Sep 2024 15:05:00 +0100", None),
    ("RT @okafor9: 88th minute, best feeling in football #corvane", "okafor9", "Sat, 14 Sep 2024 18:31:00 +0100",
     ("corvanefc", "Corvane FC")),
    ("Anyone got a spare for Kingsbridge? Email me at fan@quay.example #corvane", "supporter_no_face",
     "Tue, 17 Sep 2024 08:44:00 +0100", None, False),
    ("Quiz night at the Roost, Thursday 8pm. Questions by @ravenroost: no mercy #corvane", "ravenroost",
     "Mon, 16 Sep 2024 12:12:00 +0100", None),
    ("Pitch looks like a carpet after the relaying %s/stories/corvaneecho/quay-pitch-relaid.html #corvane" % MAIN,
     "tidewatersport", "Fri, 06 Sep 2024 11:30:00 +0100", None),
    ("Goal of the month vote is open: %s/stories/corvanefc/goal-of-the-month-august.html and mine goes to "
     "@lucaferri10 #corvane" % MAIN, "mags_on_the_quay", "Sun, 01 Sep 2024 20:20:00 +0100", None),
    ("RT @harbourgazette: Keane: \u201cThe Quay is a fortress\u201d %s/stories/harbourgazette/keane-interview.html"
     " #corvane" % MAIN, "harbourgazette", "Wed, 11 Sep 2024 07:50:00 +0100", ("jonnyquayside", "Jonny Quayside")),
    ("No face, no name, just vibes. Up the Ravens! #corvane", "anon_raven", "Sat, 21 Sep 2024 13:00:00 +0100",
     None, False),
    ("Academy intake day: 14 new faces. Welcome! %s/stories/corvanefc/academy-intake-2024.html #corvane" % MAIN,
     "corvaneacademy", "Tue, 27 Aug 2024 16:00:00 +0100", None),
    ("Coffee and a bacon roll before the match? We open at 11 [quaysidecafe] #corvane", "quaysidecafe",
     "Sat, 14 Sep 2024 09:30:00 +0100", None),
    ("Bus route 7 runs every 10 minutes on matchdays: %s/stories/gazetteonline/new-bus-route-matchdays.html #corvane"
     % MAIN, "harbourgazette", "Thu, 05 Sep 2024 13:45:00 +0100", None),
    ("@idrisbello7 and @adamkerr1 at the back: nothing gets through #corvane", "ravenroost",
     "Sat, 21 Sep 2024 17:20:00 +0100", None),
    ("Fixtures are out! %s/stories/coastwire/coastal-league-fixtures-released.html and the league's own page "
     "https://coastal-league.example/fixtures #corvane" % MAIN, "tidewatersport", "Wed, 19 Jun 2024 10:00:00 +0100",
     None),
    ("Referee for Saturday named [coastalleague] %s/stories/coastalleague/referee-appointments.html #corvane" % MAIN,
     "tidewatersport", "Thu, 19 Sep 2024 16:10:00 +0100", None),
    ("Women's cup draw: home to Marlow \U0001F389 %s/stories/corvaneecho/women-cup-draw.html #corvane" % MAIN,
     "corvanewomen", "Tue, 03 Sep 2024 19:30:00 +0100", ("corvanefc", "Corvane FC")),
    ("Derby history lesson before Saltcote: %s/stories/tidewatersport/saltcote-derby-history.html #corvane" % MAIN,
     "tidewatersport", "Fri, 13 Sep 2024 18:00:00 +0100", None),
    ("Lind fitness update from the club: %s/stories/corvanefc/lind-fitness-update.html cc @tomasz_lind4 #corvane"
     % MAIN, "corvanefc", "Fri, 20 Sep 2024 12:00:00 +0100", None),
]
LIST_TWEETS = [
    ("Big point today. Proud of the lads, see you at the Quay next week", "tomasz_lind4",
     "Sat, 21 Sep 2024 18:10:00 +0100", None),
    ("88th minute, best feeling in football. Thank you Corvane \U0001F499\U0001F49B", "okafor9",
     "Sat, 14 Sep 2024 18:30:00 +0100", None),
    ("Four more years at the club I love. Couldn't be happier %s/stories/tidewatersport/wright-new-deal.html"
     % MAIN, "elliswright23", "Tue, 10 Sep 2024 14:35:00 +0100", None),
    ("Twelve miles, one lighthouse, sore feet. Thanks to everyone who gave for the lifeboat @corvanefc",
     "elliswright23", "Sun, 08 Sep 2024 18:20:00 +0100", ("okafor9", "Daniel Okafor")),
    ("@okafor9: the overhead kick was luck, admit it", "tomasz_lind4", "Wed, 28 Aug 2024 09:12:00 +0100", None),
    ("Recovery day. Back on the grass tomorrow [corvanefc]", "okafor9", "Sun, 22 Sep 2024 11:00:00 +0100", None),
]


LIST_TWEETS += [
    ("Clean sheet and three points. Love this back four @idrisbello7 @adamkerr1 [corvanefc]", "adamkerr1",
     "Sat, 14 Sep 2024 18:45:00 +0100", None),
    ("Gym then ice bath. Glamour of football \U0001F976", "idrisbello7", "Mon, 16 Sep 2024 10:05:00 +0100", None),
    ("That free kick? Practised it 400 times this summer %s/stories/corvanefc/goal-of-the-month-august.html" % MAIN,
     "lucaferri10", "Sun, 01 Sep 2024 21:10:00 +0100", None),
    ("RT @corvanefc: Full time at Kingsbridge: 1-1. Ferri with a beauty", "corvanefc",
     "Sat, 21 Sep 2024 16:56:00 +0100", ("lucaferri10", "Luca Ferri")),
    ("Visiting the academy today, these kids are good! [corvaneacademy]", "elliswright23",
     "Wed, 04 Sep 2024 15:20:00 +0100", None),
    ("@lucaferri10: you still owe me a coffee at [quaysidecafe]", "okafor9", "Thu, 12 Sep 2024 08:30:00 +0100", None),
    ("Read the interview with the gaffer: \u201cWe go again\u201d %s/stories/harbourgazette/lowe-we-go-again.html"
     % MAIN, "tomasz_lind4", "Sun, 15 Sep 2024 12:00:00 +0100", None),
    ("Back in full training \U0001F4AA thanks to the medical team @corvanefc", "tomasz_lind4",
     "Thu, 19 Sep 2024 14:14:00 +0100", ("corvanefc", "Corvane FC")),
    ("Signed shirts for the lifeboat auction: https://lifeboat-auction.example/corvane", "elliswright23",
     "Mon, 09 Sep 2024 17:00:00 +0100", None),
    ("Ferry to Kingsbridge with the lads, who brought the cards?", "adamkerr1", "Fri, 20 Sep 2024 19:40:00 +0100",
     None),
    ("Proud to wear the armband today. For the town, for the fans \U0001F499", "elliswright23",
     "Sat, 31 Aug 2024 14:55:00 +0100", None),
    ("@okafor9 @tomasz_lind4 pre-season photo dump incoming", "idrisbello7", "Sun, 28 Jul 2024 20:00:00 +0100", None),
    ("Home kit is class %s/stories/corvanefc/home-kit-launch.html" % MAIN, "lucaferri10",
     "Thu, 12 Sep 2024 20:30:00 +0100", None),
    ("Old phone, no picture, still posting. Up the Ravens", "squad_reserve", "Tue, 10 Sep 2024 09:09:00 +0100",
     None, False),
    ("Lantern FM at 6: talking Saltcote with [lanternfm] %s/stories/lanternfm/ravens-roundup-hart.html" % MAIN,
     "okafor9", "Mon, 16 Sep 2024 17:55:00 +0100", None),
    ("RT @tidewatersport: Wright signs new four-year deal %s/stories/tidewatersport/wright-new-deal.html" % MAIN,
     "tidewatersport", "Tue, 10 Sep 2024 14:00:00 +0100", ("elliswright23", "Ellis Wright")),
    ("Recovery session done. Saltcote next, can't wait", "idrisbello7", "Sun, 15 Sep 2024 11:11:00 +0100", None),
    ("Happy birthday @adamkerr1! Cake in the canteen, don't tell the nutritionist", "lucaferri10",
     "Wed, 18 Sep 2024 08:00:00 +0100", None),
    ("Kit man of the year goes to... everyone say thanks to Dave [corvanefc]", "tomasz_lind4",
     "Fri, 23 Aug 2024 16:30:00 +0100", None),
    ("Summer camp day two with the young ones %s/stories/gazetteonline/summer-camp-day-two.html" % MAIN,
     "adamkerr1", "Tue, 06 Aug 2024 18:00:00 +0100", None),
    ("Match ratings are in and @okafor9 got a 9. Fair. %s/stories/corvaneecho/match-ratings-port-ellery.html" % MAIN,
     "lucaferri10", "Sun, 15 Sep 2024 10:20:00 +0100", None),
    ("Fans' forum on the stadium plans, Tuesday. Come along! %s/stories/corvaneecho/fans-forum-stadium-plans.html"
     % MAIN, "elliswright23", "Sun, 15 Sep 2024 19:00:00 +0100", ("corvanefc", "Corvane FC")),
    ("Quiet one tonight. Big week ahead. \u201cOne game at a time\u201d", "okafor9",
     "Mon, 23 Sep 2024 21:00:00 +0100", None),
    ("Who wants tickets for the women's cup tie? [corvanewomen] @corvanewomen", "idrisbello7",
     "Wed, 04 Sep 2024 12:30:00 +0100", None),
]

def twitter_feed(relative, title, self_link, tweets, first_id):
    items = []
    for offset, (text, who, date, retweeted_by, *rest) in enumerate(tweets):
        status = first_id + offset
        link = "%s/social/status.html?id=%d" % (MAIN, status)
        with_picture = rest[0] if rest else True
        if with_picture:
            description = ("<img src='%s/pictures/avatars/%s.png' width='48' height='48' alt='' /> %s"
                           % (MAIN, who, html.escape(text)))
        else:
            description = "<p>%s</p>" % html.escape(text)
        lines = ["    <item>",
                 "      <title>%s</title>" % escape(text),
                 "      <link>%s</link>" % link,
                 "      <pubDate>%s</pubDate>" % date,
                 "      <guid isPermaLink=\"true\">%s</guid>" % link,
                 "      <description>%s</description>" % escape(description)]
        if retweeted_by:
            lines += ["      <retweet>1</retweet>",
                      "      <origtweeter>%s</origtweeter>" % retweeted_by[0],
                      "      <origname>%s</origname>" % escape(retweeted_by[1])]
        else:
            lines += ["      <retweet></retweet>"]
        lines.append("    </item>")
        items.append("\n".join(lines))
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" xmlns:atom=\"%s\">\n  <channel>\n"
            "    <atom:link href=\"%s\" rel=\"self\" type=\"application/rss+xml\"/>\n"
            "    <title>%s</title>\n    <link>%s/social/</link>\n"
            "    <description>%s</description>\n    <language>en-gb</language>\n"
            "    <lastBuildDate>Mon, 23 Sep 2024 08:00:00 +0100</lastBuildDate>\n    <ttl>5</ttl>\n"
            "    <generator>tweetledee</generator>\n"
            "    <image>\n      <title>%s</title>\n      <link>%s/social/</link>\n"
            "      <url>%s/pictures/crest.png</url>\n    </image>\n"
            "%s\n  </channel>\n</rss>\n"
            % (NS["atom"], self_link, escape(title), MAIN, escape(title), escape(title), MAIN, MAIN,
               "\n".join(items)))
    write(relative, text)


def twitter():
    twitter_feed("tweetledee/search.rss", "Tweets about #corvane",
                 "%s/tweetledee/searchrss.php?q=%%23corvane" % MAIN, SEARCH_TWEETS, 1835001)
    twitter_feed("tweetledee/list.rss", "Corvane players", "%s/tweetledee/listsrss.php?list=corvane-squad" % MAIN,
                 LIST_TWEETS, 1836001)
    write("social/status.html", page("Tweet", "<header class=\"masthead\">Tweet</header>\n<article>\n"
                                     "<h1>A tweet about Corvane</h1>\n<p>Tweets open here in the demo.</p>\n"
                                     "<p><a href=\"/social/\">Everyone</a></p>\n</article>\n"))
    people = "".join("<li><img src=\"/pictures/avatars/%s.png\" alt=\"\" width=\"24\" height=\"24\"> "
                     "<a href=\"/social/%s/\">%s</a> @%s</li>\n" % (n, n, html.escape(d), n)
                     for n, d in sorted(PEOPLE.items()))
    write("social/index.html", page("People", "<header class=\"masthead\">People</header>\n<article>\n"
                                    "<h1>Corvane on social media</h1>\n<ul class=\"people\">\n%s</ul>\n</article>\n"
                                    % people))
    for name, display in PEOPLE.items():
        body = ("<header class=\"masthead\">Profile</header>\n<article class=\"profile\">\n"
                "<img src=\"/pictures/avatars/%s.png\" alt=\"\" width=\"48\" height=\"48\">\n"
                "<h1>%s</h1>\n<p>@%s</p>\n<p><a href=\"/social/\">Everyone</a></p>\n</article>\n"
                % (name, html.escape(display), name))
        write("social/%s/index.html" % name, page(display, body))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--audio":
        podcast_audio(sys.argv[2])
        return
    if sys.argv[1:]:
        sys.exit("usage: make_sample_content.py [--audio DIR]")
    story_pages()
    news_feed()
    podcasts()
    squad()
    videos()
    twitter()


if __name__ == "__main__":
    main()
